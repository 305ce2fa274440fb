"""The built program's command line: what each form writes where, and its exit status."""

import os
import re
import subprocess
import tempfile
import unittest

BINARY = os.environ["TOOLRATE_BINARY"]
SOURCE_DIR = os.environ.get("TOOLRATE_SOURCE_DIR", "")
TIMEOUT = 30  # seconds


def project_version():
    cmake = open(os.path.join(SOURCE_DIR, "CMakeLists.txt")).read()
    return re.search(r"project\(toolrate VERSION ([0-9.]+)", cmake).group(1)


class CommandLineTest(unittest.TestCase):
    def run_with(self, arguments, replies=b""):
        with tempfile.TemporaryDirectory(prefix="toolrate-args-") as workdir:
            return subprocess.run([BINARY] + arguments, input=replies, capture_output=True,
                                  cwd=workdir, timeout=TIMEOUT)

    def test_each_form(self):
        usage = re.compile(rb"^Usage: toolrate .*man toolrate\n$", re.DOTALL)
        cases = [
            ("--help", ["--help"], 0, usage, b""),
            ("-h", ["-h"], 0, usage, b""),
            ("--version", ["--version"], 0,
             re.compile(re.escape(f"toolrate {project_version()}\n".encode()) + b"$"), b""),
            ("unknown option", ["--colour"], 2, re.compile(b"^$"),
             b"toolrate: unknown argument '--colour' (toolrate --help shows the usage)\n"),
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

    def test_no_argument_runs_the_whole_dialogue(self):
        replies = b"0\n1\nSTEEL\nNULL:\n80\n.125\n.002\n0\n"
        run = self.run_with([], replies)
        self.assertEqual(run.returncode, 0, f"stderr: {run.stderr!r}")
        self.assertIn(b"If You are Done Type [0] to Quit or [1] to cont.? 0", run.stdout)


if __name__ == "__main__":
    unittest.main()
