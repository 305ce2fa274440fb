"""Ranges that could never end, driven through a pipe: far from zero a float diameter no longer
moves by the 1/32- or 1/64-inch step, and the run ends with error 6 at the step that adds it,
with every row written before kept in the report."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import report_form

BINARY = os.environ["TOOLRATE_BINARY"]
# A range that never ended would run on for ever: it is caught by the processor time the run
# has used, which no load on the machine stretches (the range to 530000 inches writes 600 MB
# in about half a minute of it), not by the time on the clock.
CPU_SECONDS = 300

ERROR_LINE = b"Error 6  at pgm-ctr: 209"
ROW_LENGTH = 36  # 34 characters and CR LF

# The rows of a first range that runs into the stall at 2^19 = 524288 inches: 64 of 1/64 inch
# up to 1 inch; 1/32-inch rows from 1.015625 up to 262143.984375, all exact; at 2^18 the
# float's spacing becomes 1/32, 262144.015625 rounds to the even 262144, and the rows go on
# by exact 1/32 steps up to 524288, where the next step rounds back to 524288 itself.
ROWS_TO_THE_STALL = 64 + (262144 - 1) * 32 + (262144 * 32 + 1)


def processor_seconds(pid):
    """The processor time that process `pid` has used so far, user and system."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def replies(report_name, *table):
    lines = ["0", "1", "4140 STEEL DRILL", report_name, "80", *table]
    return "".join(line + "\n" for line in lines).encode()


class EndlessRangeTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-endless-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)

    def run_program(self, keys):
        with subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, cwd=self.workdir) as program:
            given = keys
            while True:
                try:
                    stdout, stderr = program.communicate(given, timeout=1)
                    break
                except subprocess.TimeoutExpired:
                    given = None  # communicate goes on with what it has not sent yet
                if processor_seconds(program.pid) > CPU_SECONDS:
                    program.kill()
                    self.fail(f"the run did not end within {CPU_SECONDS} s of processor time")
        return subprocess.CompletedProcess(program.args, program.returncode, stdout, stderr)

    def assert_error_6(self, run):
        self.assertEqual(run.returncode, 6, run.stderr)
        self.assertEqual(run.stderr, b"toolrate: overflow (error 6 at 209)\n")
        self.assertIn(ERROR_LINE, run.stdout.splitlines()[-1])

    def test_range_beyond_2_to_the_19_inches_to_nowhere(self):
        self.assert_error_6(self.run_program(replies("NULL:", "530000", "0.002", "0")))

    def test_range_beyond_2_to_the_19_inches_keeps_its_rows(self):
        run = self.run_program(replies("r.txt", "530000", "0.002", "0"))
        self.assert_error_6(run)
        report = self.workdir / "R.TXT"
        with report.open("rb") as content:
            header = b"".join(content.readline() for _ in range(4))
            first_rows = content.read(2 * ROW_LENGTH)
            content.seek(-2 * ROW_LENGTH, os.SEEK_END)
            last_rows = content.read()
        self.assertEqual(report_form.report_problems(header + first_rows + last_rows), [])
        self.assertEqual(first_rows[:14], b"         0.016")
        self.assertEqual(last_rows[:14], b"    524287.969")
        self.assertEqual(last_rows[ROW_LENGTH:ROW_LENGTH + 14], b"    524288.000")
        self.assertEqual(report.stat().st_size, len(header) + ROWS_TO_THE_STALL * ROW_LENGTH)

    def test_range_after_one_that_ended_far_below_zero(self):
        # -600000 + 1/64 rounds back to -600000: the second range starts there and stays.
        run = self.run_program(replies("r.txt", "-600000", "0.002", "1", "0.5", "0.004", "0"))
        self.assert_error_6(run)
        report = (self.workdir / "R.TXT").read_bytes()
        self.assertEqual(report_form.report_problems(report), [])
        rows = report.split(b"\r\n")[4:-1]
        self.assertEqual([row[:14] for row in rows], [b"         0.016", b"   -600000.000"])


if __name__ == "__main__":
    unittest.main()
