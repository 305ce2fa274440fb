"""Thousands of runs of the built program with random replies on a pipe: numbers of every form
the reader knows, texts with quotes, commas and blanks, and keys that correct them (Backspace,
Esc, arrows). No run may crash, hang or exit with a status other than 0, 1 (input ended) or a
listed error code, and every report it leaves must be well formed.

TOOLRATE_RANDOM_RUNS sets the number of runs (default 2000), TOOLRATE_RANDOM_SEED the seed."""

import concurrent.futures
import os
import random
import subprocess
import tempfile
import unittest
from fractions import Fraction
from pathlib import Path

import report_form

BINARY = os.environ["TOOLRATE_BINARY"]
RUNS = int(os.environ.get("TOOLRATE_RANDOM_RUNS", "2000"))
SEED = int(os.environ.get("TOOLRATE_RANDOM_SEED", "20250101"))
RUN_TIMEOUT = 60  # seconds; the longest table here has a few thousand rows
ERROR_CODES = {5, 6, 7, 11, 24, 27, 51, 53, 54, 55, 57, 61, 64, 67, 68, 70, 71, 72, 74, 75, 76}
# Inches. Keeps every table short: near 2^19 inches, or after a range that ended far below zero,
# adding a step no longer changes the float diameter and a table never ends.
LONGEST_DIAMETER = 40

DEL, BS, ESC, BREAK = b"\x7f", b"\x08", b"\x1b", b"\x1c"
ARROWS = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[H", b"\x1b[F", b"\x1b[2~",
          b"\x1b[3~", b"\x1b[5~", b"\x1b[6~", b"\x1bOP", b"\x1b[15~", b"\x1b[1;5D", b"\x1bx"]


# ---- The replies whose value steers the run, with their values --------------------------------

# The reader's forms, edge cases included, and the values it gives them (exactly, before the
# rounding to float): a table, not a second reader, so that the rules have one statement.
NUMBER_CASES = {
    b"": 0, b"1": 1, b" 1 ": 1, b".5": Fraction(1, 2), b"1.5E2": 150, b"1.5e+2": 150,
    b"1D2": 100, b"abc": 0, b"12abc": 12, b"12E": 0, b"12easy": 0, b"12 easy": 12,
    b"1,2": 1, b"- 3": 0, b"+-3": 0, b"-.5": Fraction(-1, 2), b"&H1F": 31, b"&17": 15,
    b"&B101": 5, b"&HFFFF": -1, b"&H10000": 0, b"1" + b"0" * 17: 10**17,
    b"1" + b"0" * 18: 0, b"1E307": 0, b"1E-50": Fraction(1, 10**50), b"&hb": 11,
    b"-0": 0, b"3E38": 3 * 10**38, b"1E39": 10**39, b"1E306": 10**306,
    b"1E-45": Fraction(1, 10**45), b"1.4E-45": Fraction(14, 10**46), b"\t-7.25": Fraction(-29, 4),
    b"&o777": 511, b"y": 0,
}


def spelled_number(rng):
    """A value chosen first and a spelling of it well within the reader's limits: (reply, value)."""
    whole, fraction = rng.randint(0, 999), "".join(rng.choice("0123456789")
                                                   for _ in range(rng.randint(1, 3)))
    exponent, sign = rng.randint(-40, 40), rng.choice(["", "-", "+"])
    value = (whole + Fraction(int(fraction), 10 ** len(fraction))) * Fraction(10) ** exponent
    based = rng.randint(0, 32767)
    forms = [
        lambda: (str(whole - 500).encode(), Fraction(whole - 500)),
        lambda: (f"{sign}{whole}.{fraction}{rng.choice('EeDd')}{exponent:+d}".encode(),
                 -value if sign == "-" else value),
        lambda: (rng.choice([f"&H{based:X}", f"&h{based:x}", f"&O{based:o}", f"&{based:o}",
                             f"&B{based:b}"]).encode(), Fraction(based)),
    ]
    return rng.choice(forms)()


# ---- Random replies ---------------------------------------------------------------------------

def random_number(rng):
    forms = [
        lambda: str(rng.randint(-10000, 10000)),
        lambda: (f"{rng.uniform(-500, 500):.{rng.randint(0, 9)}f}"
                 .replace("0.", ".", rng.randint(0, 1))),
        lambda: (f"{rng.choice(['', '-', '+'])}{rng.randint(0, 999)}.{rng.randint(0, 999)}"
                 f"{rng.choice('EeDd')}{rng.choice(['', '+', '-'])}{rng.randint(0, 400)}"),
        lambda: "&" + rng.choice(["H", "h", "O", "o", "Q", "q", "B", "b", ""]) +
                "".join(rng.choice("0123456789ABCDEFabcdefG") for _ in range(rng.randint(0, 6))),
        lambda: "".join(rng.choice("0123456789") for _ in range(rng.randint(16, 20))),
        lambda: rng.choice(["", "-", "+", ".", "+-3", "- 3", "12easy", "12 easy", "1,2", "6,000",
                            "1/2", "abc", "12E", "-0", "-.5", "3E38", "1E39", "1E306", "1E307",
                            "1E-50", "1E-45", "1.4E-45", "&H10000", "&HFFFF", "y", "yes"]),
    ]
    text = rng.choice(forms)()
    if rng.random() < 0.2:
        text = rng.choice([" ", "  ", "\t", " \t "]) + text
    if rng.random() < 0.2:
        text += rng.choice([" ", ",5", " 7", "abc", "!", "#", "%", "\x00", "\t"])
    return text.encode("latin-1")


def typical_number(rng, low, high):
    """A reply of the kind an operator gives, between `low` and `high`, in one of its spellings."""
    value = rng.uniform(low, high)
    text = rng.choice([f"{value:.3f}", f"{value:.6g}", f"{value * 1000:.0f}E-3",
                       f"{value * 10000:.0f}d-4", f"{value:.4f}".lstrip("0"), f"{round(value)}"])
    return text.encode()


def number_reply(rng, low, high):
    return typical_number(rng, low, high) if rng.random() < 0.7 else random_number(rng)


TEXT_ALPHABET = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                 "    ,,,\"\"\"'.-/&!#%()*+;:<=>?@[]^_{|}~\t")


def random_text(rng):
    length = rng.choice([0, 1, 3, 10, 30, 80, 200, 300])
    text = "".join(rng.choice(TEXT_ALPHABET) for _ in range(rng.randint(0, length)))
    encoded = text.encode("latin-1")
    if rng.random() < 0.2:  # characters beyond ASCII, as a terminal sends them
        encoded += rng.choice(["é", "ß", "½", "°", "Ç", "€", "▒"]).encode()
    if rng.random() < 0.05:  # control codes that are ordinary characters in a reply
        encoded += bytes([rng.choice([1, 2, 3, 4, 5, 6, 14, 20, 26, 31])])
    return encoded


def typed_with_corrections(rng, reply, free):
    """The keys that type `reply`. Corrections that Backspace or Delete take back again keep the
    reply as it is; with `free`, Esc, arrows and other keys may change it."""
    # BS is Backspace however keys are read; DEL is Backspace only where a terminal sends it.
    erasers = [DEL, BS] if free else [BS]
    keys = b""
    for i in range(len(reply) + 1):
        if rng.random() < 0.1:
            junk = bytes(rng.choice(b"xyz19.,\"") for _ in range(rng.randint(1, 4)))
            keys += junk + b"".join(rng.choice(erasers) for _ in junk)
        if free and rng.random() < 0.06:
            keys += rng.choice([ESC + b"q", ESC, rng.choice(ARROWS), DEL, BS])
        keys += reply[i:i + 1]
    if free and rng.random() < 0.05:
        keys = b"x" * rng.randint(250, 300) + ESC + keys  # a full reply, erased
    # A byte after an Esc joins it into one key; Enter must stay Enter.
    while keys.endswith(ESC):
        keys += b"q"
    return keys + b"\n"


def steering_number(rng, acceptable):
    """A number reply whose value passes `acceptable`: (reply, value)."""
    while True:
        reply, value = (spelled_number(rng) if rng.random() < 0.7
                        else rng.choice(list(NUMBER_CASES.items())))
        if acceptable(value):
            return reply, Fraction(value)


def is_about(value, target):
    return abs(value - target) < Fraction(1, 10**6)


def random_run(rng):
    """The keys of one run and whether they may end it by the break key."""
    lines = [
        # Anything but 1 at the opening question: the information pages take half a minute.
        typed_with_corrections(rng, steering_number(rng, lambda v: not is_about(v, 1))[0], False),
        typed_with_corrections(rng, random_number(rng), True),
        typed_with_corrections(rng, random_text(rng), True),
        typed_with_corrections(rng, rng.choice([b"r.txt", b" r.txt", b"\"r.txt\",x", b"R.TXT",
                                                b"r.txt,junk", b"NULL:", b"null:x",
                                                b"nodir/r.txt"]), False),
        typed_with_corrections(rng, number_reply(rng, 10, 1500), True),
    ]
    for _ in range(rng.randint(1, 4)):
        diameter = typical_number(rng, 0.01, 3) if rng.random() < 0.7 else steering_number(
            rng, lambda v: abs(v) <= LONGEST_DIAMETER)[0]
        lines.append(typed_with_corrections(rng, diameter, False))
        lines.append(typed_with_corrections(rng, number_reply(rng, 0.0005, 0.02), True))
        choice, value = (b"0", 0) if rng.random() < 0.3 else steering_number(
            rng, lambda v: v == 0 or abs(v) > Fraction(1, 10**30))
        lines.append(typed_with_corrections(rng, choice, False))
        if value == 0 and rng.random() < 0.8:
            break
    # Ctrl+\ somewhere in a reply: the break key on a terminal, a character on a pipe. Not in
    # the file name, whose report the checks look for.
    with_break = rng.random() < 0.02
    if with_break:
        line = rng.choice([i for i in range(len(lines)) if i != 3])
        at = rng.randint(0, len(lines[line]) - 1)
        lines[line] = lines[line][:at] + BREAK + lines[line][at:]
    keys = b"".join(lines)
    if rng.random() < 0.02:
        keys = keys[:rng.randint(0, len(keys))]  # input ends in the middle of the dialogue
    return keys, with_break


# ---- One run and its checks -------------------------------------------------------------------

def run_once(keys, with_break):
    """What is wrong with one run; an empty list when nothing is."""
    with tempfile.TemporaryDirectory(prefix="toolrate-random-") as workdir:
        try:
            done = subprocess.run([BINARY], input=keys, capture_output=True, cwd=workdir,
                                  timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            return [f"did not end within {RUN_TIMEOUT} s"]
        return outcome_problems(done, Path(workdir), with_break)


def outcome_problems(done, workdir, with_break):
    status = done.returncode
    problems = []
    if status not in {0, 1} | ERROR_CODES:
        problems.append(f"exit status {status}; stderr: {done.stderr[-2000:]!r}")
    if status in ERROR_CODES and f" (error {status} at ".encode() not in done.stderr:
        problems.append(f"exit status {status} without its error line: {done.stderr[-500:]!r}")
    try:
        done.stdout.decode("utf-8")
    except UnicodeDecodeError as error:
        problems.append(f"transcript is not UTF-8: {error}")
    if ESC in done.stdout:
        problems.append("escape sequences in the plain transcript")
    files = sorted(os.listdir(workdir))
    if files not in ([], ["R.TXT"]):
        problems.append(f"files left: {files}")
    if "R.TXT" in files:
        content = (workdir / "R.TXT").read_bytes()
        problems += report_form.report_problems(content)
        if status == 0 and not with_break and report_form.row_count(content) == 0:
            problems.append("a run that ended normally left no rows")
    return problems


class RandomDialogueTest(unittest.TestCase):
    def test_random_replies_never_break_the_program(self):
        rng = random.Random(SEED)
        runs = [random_run(rng) for _ in range(RUNS)]
        workers = min(64, 2 * (os.cpu_count() or 2))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            results = list(pool.map(lambda run: run_once(*run), runs))
        failures = [(i, runs[i][0], problems) for i, problems in enumerate(results) if problems]
        message = "\n".join(f"run {i} (seed {SEED}), keys {keys!r}:\n    " + "\n    ".join(problems)
                            for i, keys, problems in failures[:10])
        self.assertEqual(len(failures), 0, f"{len(failures)} of {RUNS} runs failed:\n{message}")


class ReportFormTest(unittest.TestCase):
    """The checks that judge every report must pass a good one and catch what goes wrong."""

    HEADER = (b"    4140 STEEL, \"DRILL\"                             FPM =  82.30000305175781 \r\n"
              b"\r\n" + report_form.HEADER_LINE_3 + b"\r\n" + report_form.HEADER_LINE_4 + b"\r\n")
    ROWS = (b"         0.016      4000       1.0\r\n"
            b"        -0.250        -0      -0.4\r\n"
            b"%1.000000027256422E+016 %12345678848  %-1234567 \r\n")

    def test_a_good_report_passes(self):
        self.assertEqual(report_form.report_problems(self.HEADER + self.ROWS), [])
        self.assertEqual(report_form.report_problems(b""), [])

    def test_faults_are_caught(self):
        cases = {
            "row cut short": self.HEADER + self.ROWS[:20],
            "LF alone": self.HEADER + self.ROWS.replace(b"\r\n", b"\n"),
            "field one wider": self.HEADER + b" " + self.ROWS,
            "missing decimal": self.HEADER + b"          0016      4000       1.0\r\n",
            "overflow without its space": self.HEADER + b"%12345678848      4000       1.0\r\n",
            "header line lost": self.HEADER.split(b"\r\n", 1)[1] + self.ROWS,
            "no number after FPM": self.HEADER.replace(b" 82.30000305175781 ", b" ") + self.ROWS,
        }
        for name, content in cases.items():
            with self.subTest(name):
                self.assertNotEqual(report_form.report_problems(content), [])


if __name__ == "__main__":
    unittest.main()
