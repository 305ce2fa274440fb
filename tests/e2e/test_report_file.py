"""The report file that the built program leaves, driven through a pipe: the complete table
byte for byte, a disk that fills up in the middle of the table, and a run killed outright
while the table is being written."""

import os
import re
import resource
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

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


def replies(*ranges_and_choices):
    """The replies up to the table, then the given ones, each ended by Enter."""
    lines = ["0", "1", "4140 STEEL DRILL", "report.txt", "80", *ranges_and_choices]
    return "".join(line + "\n" for line in lines).encode()


class ReportFileTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-report-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)
        self.report = self.workdir / "REPORT.TXT"

    def run_program(self, keys, preexec_fn=None):
        return subprocess.run(
            [BINARY], input=keys, cwd=self.workdir, capture_output=True,
            timeout=RUN_TIMEOUT, preexec_fn=preexec_fn, restore_signals=False)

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
        self.assertIn(b"Error 61  at pgm-ctr: 208 ", result.stderr)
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
        # A row cut short by the kill ends between two of its fields, never inside one.
        whole_fields = re.compile(rb"([ \d]{9}\d\.\d{3}([ \d]{9}\d( [ \d]{6}\d\.\d)?)?)?")
        self.assertIsNotNone(whole_fields.fullmatch(tail), tail)


if __name__ == "__main__":
    unittest.main()
