"""What every report must look like, whatever the replies were: a header of four lines and rows
of the 34-character form (or with a field in the overflow form), each line ended by CR LF."""

import re

LINE_END = b"\r\n"
# A fatal signal may cut one write(2) of the report short, but only at a page boundary.
PAGE_SIZE = 4096
HEADER_LINE_3 = (b"         DIA.      SPEED     FEED              (SPD. = RPM      FD.= IPM)")
HEADER_LINE_4 = b"         _____     _____     _____"

# A free-format number: the sign position, an integer, a fixed-point or an exponent-form body,
# one trailing space.
FREE_BODY = rb"(?:\d+|\d*\.\d+|\d(?:\.\d+)?E[+-]\d{3})"
FIRST_LINE = re.compile(rb"    .*                             FPM = [ -]" + FREE_BODY + b" ",
                        re.DOTALL)
OVERFLOW = re.compile(rb"%-?" + FREE_BODY + b" ")
DIAMETER = re.compile(rb" *-?\d+\.\d{3}")
RPM = re.compile(rb" *-?\d+")
IPM = re.compile(rb" *-?\d+\.\d")


def _take_field(line, at, width, fixed):
    """Where the field that starts at `at` ends, or None: `width` characters of the fixed form,
    or the overflow form of any length."""
    if line[at:at + 1] == b"%":
        found = OVERFLOW.match(line, at)
        return found.end() if found else None
    if len(line) >= at + width and fixed.fullmatch(line, at, at + width):
        return at + width
    return None


def row_problem(line):
    """Why `line` is not a report row, or None when it is one."""
    at = _take_field(line, 0, 14, DIAMETER)
    if at is not None:
        at = _take_field(line, at, 10, RPM)
    if at is not None:
        at = at + 1 if line[at:at + 1] == b" " else None
    if at is not None:
        at = _take_field(line, at, 9, IPM)
    if at is None or at != len(line):
        return f"not a row: {line!r}"
    return None


def header_problems(lines):
    problems = []
    if not FIRST_LINE.fullmatch(lines[0]):
        problems.append(f"first line: {lines[0]!r}")
    if len(lines) > 1 and lines[1] != b"":
        problems.append(f"second line is not empty: {lines[1]!r}")
    if len(lines) > 2 and lines[2] != HEADER_LINE_3:
        problems.append(f"third line: {lines[2]!r}")
    if len(lines) > 3 and lines[3] != HEADER_LINE_4:
        problems.append(f"fourth line: {lines[3]!r}")
    return problems


def report_problems(content, complete_header=True):
    """What is wrong with a report that ended at a line end (a finished run, a break, an error
    outside a write); an empty list when it is well formed. An empty file is well formed: the
    run ended before the header."""
    if content == b"":
        return []
    if not content.endswith(LINE_END):
        return [f"does not end with CR LF: ...{content[-40:]!r}"]
    lines = content[:-len(LINE_END)].split(LINE_END)
    if complete_header and len(lines) < 4:
        return [f"header of {len(lines)} lines"]
    problems = header_problems(lines[:4])
    problems += [p for p in map(row_problem, lines[4:]) if p]
    return problems


def row_count(content):
    return max(0, content.count(LINE_END) - 4)
