"""The built program started with standard input, output or error closed, as `toolrate <&-`
does: each closed one stands on /dev/null, so a closed input is an input that has ended (exit
status 1) and a closed output or error takes what is written and loses it. None of them may
leave the run waiting on a descriptor of its own."""

import os
import shlex
import subprocess
import tempfile
import unittest
from pathlib import Path

from terminal_session import TerminalSession

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 10  # seconds; every run here ends at once or after a few replies

ENDED_LINE = b"toolrate: input ended while a reply was awaited\n"
FIRST_QUESTION = b"Type [0] To continue with the program?"
DIALOGUE = b"0\n1\nSTEEL\nr.txt\n80\n0.125\n0.002\n0\n"


class ClosedDescriptorsTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-closed-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)

    def run_closing(self, redirections, keys=None):
        """Runs the program from a shell that closes the descriptors first; standard input is
        `keys` on a pipe unless it is closed too."""
        command = f'exec "$0" {redirections}'
        try:
            return subprocess.run(["sh", "-c", command, BINARY], input=keys, capture_output=True,
                                  cwd=self.workdir, timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail(f"{redirections}: the run did not end within {RUN_TIMEOUT} s")

    def test_closed_standard_input_is_the_end_of_input(self):
        cases = [
            ("<&-", True, True),
            ("<&- >&-", False, True),
            ("<&- 2>&-", True, False),
            ("<&- >&- 2>&-", False, False),
        ]
        for redirections, output_open, error_open in cases:
            with self.subTest(redirections):
                run = self.run_closing(redirections)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertEqual(run.stderr, ENDED_LINE if error_open else b"")
                self.assertEqual(run.stdout.endswith(FIRST_QUESTION + b"\n"), output_open,
                                 run.stdout)

    def test_closed_output_or_error_leaves_the_run_as_it_was(self):
        for redirections in (">&-", "2>&-", ">&- 2>&-"):
            with self.subTest(redirections):
                (self.workdir / "R.TXT").unlink(missing_ok=True)
                run = self.run_closing(redirections, DIALOGUE)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(len((self.workdir / "R.TXT").read_bytes().split(b"\r\n")), 13)

    def test_closed_error_still_gives_the_error_status(self):
        run = self.run_closing("2>&-", DIALOGUE.replace(b"0.125", b"0"))
        self.assertEqual(run.returncode, 11)
        self.assertIn(b"Error 11  at pgm-ctr: 203", run.stdout)


class ClosedInputInATerminalTest(unittest.TestCase):
    def test_closed_input_with_the_screen_on_a_terminal_ends_at_once(self):
        directory = tempfile.TemporaryDirectory(prefix="toolrate-closed-term-")
        self.addCleanup(directory.cleanup)
        wrapper = Path(directory.name) / "closed-input"
        wrapper.write_text(f"#!/bin/sh\nexec {shlex.quote(BINARY)} <&-\n")
        wrapper.chmod(0o755)
        term = TerminalSession(self, binary=str(wrapper))
        self.addCleanup(term.close)
        self.assertEqual(term.wait_for_exit(), 1)
        before, after = term.modes()
        self.assertEqual(after, before)
        self.assertIn("toolrate: input ended while a reply was awaited", term.rows())


if __name__ == "__main__":
    unittest.main()
