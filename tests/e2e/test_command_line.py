"""The built program's command line: what each form writes where, and its exit status."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

BINARY = os.environ["TOOLRATE_BINARY"]
SOURCE_DIR = os.environ.get("TOOLRATE_SOURCE_DIR", "")
TIMEOUT = 30  # seconds


def copyright_holders():
    licence = open(os.path.join(SOURCE_DIR, "LICENSE")).read()
    return re.search(r"^Copyright \(c\) (.*)$", licence, re.M).group(1)


def project_version():
    cmake = open(os.path.join(SOURCE_DIR, "CMakeLists.txt")).read()
    return re.search(r"project\(toolrate VERSION ([0-9.]+)", cmake).group(1)


class CommandLineTest(unittest.TestCase):
    def run_with(self, arguments, replies=b""):
        with tempfile.TemporaryDirectory(prefix="toolrate-args-") as workdir:
            return subprocess.run([BINARY] + arguments, input=replies, capture_output=True,
                                  cwd=workdir, timeout=TIMEOUT)

    def test_each_form(self):
        usage = re.compile(rb"^Usage: toolrate .*\nThe whole of it: man -l \S*docs/toolrate\.1\n$",
                           re.DOTALL)
        version = re.compile(re.escape(f"toolrate {project_version()}\n".encode())
                             + re.escape(f"Copyright (C) {copyright_holders()}\n".encode())
                             + rb"License MIT: <https://opensource.org/licenses/MIT>\n")
        try_help = b"\nTry 'toolrate --help' for more information.\n"
        cases = [
            ("--help", ["--help"], 0, usage, b""),
            ("-h", ["-h"], 0, usage, b""),
            ("--help wins", ["--version", "--colour", "--help"], 0, usage, b""),
            ("--version", ["--version"], 0, version, b""),
            ("an abbreviation", ["--vers"], 0, version, b""),
            ("-- ends the options", ["--", "--help"], 2, re.compile(b"^$"),
             b"toolrate: unexpected argument '--help'" + try_help),
            ("unknown option", ["--colour"], 2, re.compile(b"^$"),
             b"toolrate: unrecognized option '--colour'" + try_help),
            ("no argument", [], 1,
             re.compile(b"^Type \\[1\\] for Program Information and Help\n"), None),
        ]
        for name, arguments, status, output, error in cases:
            with self.subTest(name):
                run = self.run_with(arguments)
                self.assertEqual(run.returncode, status, f"stderr: {run.stderr!r}")
                self.assertRegex(run.stdout, output)
                if error is not None:
                    self.assertEqual(run.stderr, error)

    def test_answers_stay_within_79_columns(self):
        for arguments in (["--help"], ["--version"], ["--bogus"]):
            with self.subTest(arguments[0]):
                run = self.run_with(arguments)
                for line in (run.stdout + run.stderr).decode().splitlines():
                    self.assertLess(len(line), 80, line)

    def test_a_usage_that_cannot_be_written_is_a_message_and_status_1(self):
        with open("/dev/full", "wb") as full:
            run = subprocess.run([BINARY, "--help"], stdout=full, stderr=subprocess.PIPE,
                                 timeout=TIMEOUT)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, b"toolrate: standard output: No space left on device\n")

    def test_help2man_makes_a_page_with_options(self):
        if not shutil.which("help2man"):
            self.skipTest("help2man is not installed")
        page = subprocess.run(["help2man", "--no-info", BINARY], capture_output=True,
                              text=True, timeout=TIMEOUT)
        self.assertEqual(page.returncode, 0, page.stderr)
        options = page.stdout.split("\n.SH OPTIONS\n", 1)
        self.assertEqual(len(options), 2, page.stdout)
        self.assertIn(r"\fB\-\-version\fR", options[1].split("\n.SH ", 1)[0])

    def test_no_argument_runs_the_whole_dialogue(self):
        replies = b"0\n1\nSTEEL\nreport.txt\n80\n.125\n.002\n0\n"
        run = self.run_with([], replies)
        self.assertEqual(run.returncode, 0, f"stderr: {run.stderr!r}")
        self.assertIn(b"If You are Done Type [0] to Quit or [1] to cont.? 0", run.stdout)
        # Standard error is no terminal: a script gets silence on success.
        self.assertEqual(run.stderr, b"")


if __name__ == "__main__":
    unittest.main()
