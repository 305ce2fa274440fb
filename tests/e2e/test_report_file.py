"""The report file that the built program leaves, driven through a pipe and typed in a
terminal: the complete table byte for byte, a disk that fills up in the middle of the table, a
run killed outright while the table is being written, a report that another run holds or that
is removed while it is written, and a name outside ASCII."""

import os
import re
import resource
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from report_form import PAGE_SIZE
from terminal_session import TerminalSession

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 60  # seconds; a run of a few ranges takes well under one

HEADER = (
    b"    4140 STEEL DRILL                             FPM =  80 \r\n"
    b"\r\n"
    b"         DIA.      SPEED     FEED              (SPD. = RPM      FD.= IPM)\r\n"
    b"         _____     _____     _____\r\n"
)
FIRST_RANGE = (
    b"         0.016      4000       1.0\r\n"
    b"         0.031      4000       2.0\r\n"
    b"         0.047      4000       3.0\r\n"
    b"         0.063      4000       4.0\r\n"
    b"         0.078      3911       4.9\r\n"
    b"         0.094      3259       4.9\r\n"
    b"         0.109      2794       4.9\r\n"
    b"         0.125      2445       4.9\r\n"
)
SECOND_RANGE = (
    b"         0.141      2173       4.9\r\n"
    b"         0.156      1956       4.9\r\n"
    b"         0.172      1778       4.9\r\n"
    b"         0.188      1630       4.9\r\n"
    b"         0.203      1504       4.9\r\n"
    b"         0.219      1397       4.9\r\n"
    b"         0.234      1304       4.9\r\n"
    b"         0.250      1222       4.9\r\n"
)


def replies(*ranges_and_choices, name="report.txt"):
    """The replies up to the table, then the given ones, each ended by Enter."""
    lines = ["0", "1", "4140 STEEL DRILL", name, "80", *ranges_and_choices]
    return "".join(line + "\n" for line in lines).encode()


# A report row and its line end, one character class a position: what a row cut anywhere
# can have been before the cut.
ROW_POSITIONS = [rb"[ \d]"] * 9 + [rb"\d", rb"\.", rb"\d", rb"\d", rb"\d"] + \
    [rb"[ \d]"] * 9 + [rb"\d", rb" "] + [rb"[ \d]"] * 6 + [rb"\d", rb"\.", rb"\d", rb"\r"]
# A row cut between two of its fields: each write of the table is one whole field.
WHOLE_FIELDS = re.compile(rb"([ \d]{9}\d\.\d{3}([ \d]{9}\d( [ \d]{6}\d\.\d)?)?)?")


def cut_problem(tail, file_size):
    """Why `tail`, the last unfinished row of a killed run's report of `file_size` bytes, is
    not what a kill leaves, or None. A kill ends the run between two writes, and so between
    two fields; only at a page boundary may the kernel have cut one write short."""
    if WHOLE_FIELDS.fullmatch(tail):
        return None
    if file_size % PAGE_SIZE != 0:
        return f"cut inside a field, at {file_size} bytes: {tail!r}"
    if len(tail) > len(ROW_POSITIONS) or \
            not re.fullmatch(b"".join(ROW_POSITIONS[:len(tail)]), tail):
        return f"not the start of a row: {tail!r}"
    return None


class InWorkDirectory(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-report-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)
        self.report = self.workdir / "REPORT.TXT"

    def run_program(self, keys, preexec_fn=None):
        return subprocess.run(
            [BINARY], input=keys, cwd=self.workdir, capture_output=True,
            timeout=RUN_TIMEOUT, preexec_fn=preexec_fn, restore_signals=False)


class ReportFileTest(InWorkDirectory):
    def test_complete_report_of_two_ranges(self):
        result = self.run_program(replies("0.125", "0.002", "1", "0.25", "0.004", "0"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.workdir)), ["REPORT.TXT"])
        self.assertEqual(self.report.read_bytes(), HEADER + FIRST_RANGE + SECOND_RANGE)

    def test_disk_filling_up_mid_table_keeps_what_fitted(self):
        limit = len(HEADER) + 5 * 36 + 7  # inside the sixth row's diameter

        def small_disk():
            # Past the limit a write comes up short instead of killing the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        result = self.run_program(replies("0.125", "0.002", "0"), preexec_fn=small_disk)
        self.assertEqual(result.returncode, 61, result.stderr)
        self.assertIn(b" (error 61 at 208)\n", result.stderr)
        self.assertEqual(self.report.read_bytes(), (HEADER + FIRST_RANGE)[:limit])

    def test_killed_mid_table_keeps_every_complete_operation(self):
        # About three million rows: far more than are written before the kill.
        program = subprocess.Popen(
            [BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, cwd=self.workdir)
        self.addCleanup(lambda: program.poll() is None and program.kill())
        program.stdin.write(replies("100000", "0.002", "0"))
        program.stdin.close()
        deadline = time.monotonic() + RUN_TIMEOUT
        while not self.report.exists() or self.report.stat().st_size < 20000:
            self.assertIsNone(program.poll(), "the run ended before it was killed")
            self.assertLess(time.monotonic(), deadline, "the table never grew")
            time.sleep(0.01)
        program.send_signal(signal.SIGKILL)
        self.assertEqual(program.wait(timeout=RUN_TIMEOUT), -signal.SIGKILL)

        content = self.report.read_bytes()
        self.assertTrue(content.startswith(HEADER))
        *lines, tail = content[len(HEADER):].split(b"\r\n")
        self.assertGreater(len(lines), 100)
        row = re.compile(rb"[ \d]{9}\d\.\d{3}[ \d]{9}\d [ \d]{6}\d\.\d")
        for number, line in enumerate(lines, start=1):
            self.assertIsNotNone(row.fullmatch(line), f"row {number}: {line!r}")
        self.assertLess(float(lines[0][:14]), float(lines[-1][:14]))
        self.assertIsNone(cut_problem(tail, len(content)))

    def test_cut_rows_that_a_kill_can_leave(self):
        row = b"         0.016      4000       1.0"
        cases = [
            ("at a line end", b"", 5000, True),
            ("between fields", row[:14], 5000, True),
            ("after the last field", row, 5000, True),
            ("inside a field", row[:17], 5000, False),
            ("inside a field at a page boundary", row[:17], 3 * PAGE_SIZE, True),
            ("inside the line end at a page boundary", row + b"\r", 2 * PAGE_SIZE, True),
            ("inside the line end elsewhere", row + b"\r", 5000, False),
            ("not a row at a page boundary", b"  x", PAGE_SIZE, False),
        ]
        for name, tail, size, accepted in cases:
            with self.subTest(name):
                self.assertEqual(cut_problem(tail, size) is None, accepted)


class ReportLockTest(InWorkDirectory):
    def start_program(self, keys):
        program = subprocess.Popen(
            [BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, cwd=self.workdir)
        self.addCleanup(program.stderr.close)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        program.stdin.write(keys)
        program.stdin.flush()
        return program

    def wait_for_report(self, expected, program):
        deadline = time.monotonic() + RUN_TIMEOUT
        while not self.report.exists() or self.report.read_bytes() != expected:
            self.assertIsNone(program.poll(), "the run ended early")
            self.assertLess(time.monotonic(), deadline, "the report never held what it should")
            time.sleep(0.01)

    def finish(self, program, keys):
        program.stdin.write(keys)
        program.stdin.close()
        return program.wait(timeout=RUN_TIMEOUT)

    def test_second_run_on_an_open_report_is_55_and_the_first_stays_whole(self):
        first = self.start_program(replies("0.125", "0.002"))
        self.wait_for_report(HEADER + FIRST_RANGE, first)

        second = self.run_program(replies("0.25", "0.004", "0"))
        self.assertEqual(second.returncode, 55, second.stderr)
        self.assertIn(b" (error 55 at 112)\n", second.stderr)
        self.assertEqual(self.report.read_bytes(), HEADER + FIRST_RANGE)

        self.assertEqual(self.finish(first, b"1\n0.25\n0.004\n0\n"), 0)
        self.assertEqual(self.report.read_bytes(), HEADER + FIRST_RANGE + SECOND_RANGE)

    def test_report_removed_before_the_last_reply_is_53(self):
        program = self.start_program(replies("0.125", "0.002"))
        self.wait_for_report(HEADER + FIRST_RANGE, program)
        self.report.unlink()
        self.assertEqual(self.finish(program, b"0\n"), 53)
        self.assertIn(b" (error 53 at 405)\n", program.stderr.read())
        self.assertEqual(os.listdir(self.workdir), [])


class ReportNameTest(InWorkDirectory):
    """A name outside ASCII is a UTF-8 name in the file system; only a to z are upper-cased."""

    NAME = "bericht_f\u00fcr.txt"
    FILE = "BERICHT_F\u00fcR.TXT"

    # What the terminal session's wrapper leaves beside the report.
    SESSION_FILES = {"run.sh", "modes-before", "modes-after", "status"}

    def assert_only_report(self, directory, beside=frozenset()):
        names = set(os.listdir(os.fsencode(directory))) - {os.fsencode(n) for n in beside}
        self.assertEqual(names, {self.FILE.encode()})
        self.assertEqual((directory / self.FILE).read_bytes(), HEADER + FIRST_RANGE)

    def test_name_typed_in_a_terminal(self):
        with TerminalSession(self) as term:
            term.wait_for_row(3, "Type [0] To continue with the program?")
            for reply in ("0", "1", "4140 STEEL DRILL", self.NAME, "80", "0.125", "0.002", "0"):
                term.type(reply)
                term.press("Enter")
            self.assertEqual(term.wait_for_exit(), 0)
            self.assert_only_report(term.workdir, beside=self.SESSION_FILES)

    # Piped UTF-8 is decoded as typed keys are, so the ü is one character, not two glyphs.
    def test_name_piped_in_utf8(self):
        result = self.run_program(replies("0.125", "0.002", "0", name=self.NAME))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_only_report(self.workdir)


if __name__ == "__main__":
    unittest.main()
