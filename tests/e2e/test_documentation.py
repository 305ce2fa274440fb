"""The examples of the README and of the manual page against a real run: the replies that the
README pipes in give, byte for byte, the report that both of them show."""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = os.environ["TOOLRATE_BINARY"]
SOURCE_DIR = Path(os.environ["TOOLRATE_SOURCE_DIR"])
RUN_TIMEOUT = 60  # seconds


def readme_replies(readme):
    """The replies of the README's unattended example: printf '...' | toolrate."""
    quoted = re.search(r"^printf '([^']*)' \| toolrate$", readme, re.M).group(1)
    return quoted.replace("\\n", "\n").encode()


def readme_report(readme):
    """The lines of the code block that follows "with CR LF line ends:"."""
    after = readme.split("with CR LF line ends:\n", 1)[1]
    block = re.search(r"```\n(.*?)```\n", after, re.S).group(1)
    return block.split("\n")[:-1]


def manual_report(manual):
    """The lines of the manual's example report, as roff sets them in no-fill mode."""
    after = manual.split("the report reads:\n", 1)[1]
    block = re.search(r"^\.in 3n\n(.*?)^\.in\n", after, re.S | re.M).group(1)
    return ["" if line == ".sp" else line.replace("\\ ", " ") for line in block.split("\n")[:-1]]


class DocumentedExampleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.readme = (SOURCE_DIR / "README.md").read_text()
        with tempfile.TemporaryDirectory(prefix="toolrate-docs-") as workdir:
            run = subprocess.run([BINARY], input=readme_replies(cls.readme), capture_output=True,
                                 cwd=workdir, timeout=RUN_TIMEOUT)
            cls.status = run.returncode
            cls.stderr = run.stderr
            report = Path(workdir) / "REPORT.TXT"
            cls.report = report.read_bytes() if report.exists() else b""

    def report_lines(self):
        self.assertEqual(self.status, 0, self.stderr)
        self.assertTrue(self.report.endswith(b"\r\n"), self.report[-40:])
        return self.report.decode("ascii").split("\r\n")[:-1]

    def test_readme_shows_the_report_byte_for_byte(self):
        self.assertEqual(readme_report(self.readme), self.report_lines())

    def test_manual_shows_the_report_byte_for_byte(self):
        manual = (SOURCE_DIR / "docs" / "toolrate.1").read_text()
        self.assertEqual(manual_report(manual), self.report_lines())


if __name__ == "__main__":
    unittest.main()
