"""The Windows build under wine, in a real terminal: wine's console draws the program's
console in a tmux pane (tests/e2e/terminal_session.py), and the keys typed there reach it as
the console's key events. Ctrl+Break is pressed through tests/wine/console_break.exe.

Run by scripts/windows --test, with TOOLRATE_WINDOWS_BUILD (build-windows), TOOLRATE_BINARY
(the Linux build's program, for the reports to hold against) and WINEPREFIX set.
"""

import os
import shlex
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "tests" / "e2e"))

from terminal_session import BLUE, FIRST_PROMPT, GREY, OPENING, RPM_PROMPT, TerminalSession  # noqa: E402

WINE = "/usr/lib/wine/wine64"
# Wine starts slowly on a loaded machine; these only bound the waits for what the screen shows.
START_SECONDS = 30
EXIT_SECONDS = 60

MODES_PUT_BACK = "the input modes as before"
README_REPLIES = ["0", "1", "4140 STEEL DRILL", "report.txt", "80", ".125", ".002", "1", ".25",
                  ".004", "0"]


def windows_build():
    return Path(os.environ["TOOLRATE_WINDOWS_BUILD"]).resolve()


class WindowsConsoleTest(unittest.TestCase):
    def session(self, before=""):
        """toolrate.exe on wine's console in a tmux pane, started through console_break."""
        build = windows_build()
        launcher = Path(self.enterContext(tempfile.TemporaryDirectory())) / "toolrate-on-wine"
        launcher.write_text(
            f"exec {WINE} {shlex.quote(str(build / 'tests' / 'console_break.exe'))} run "
            f"{shlex.quote(str(build / 'toolrate.exe'))}\n")
        launcher.chmod(0o755)
        env = {"WINEDEBUG": "-all", "WINEPREFIX": os.environ["WINEPREFIX"]}
        return self.enterContext(TerminalSession(self, binary=launcher, env=env, before=before))

    def press_break(self):
        subprocess.run([WINE, str(windows_build() / "tests" / "console_break.exe"), "press"],
                       check=True, capture_output=True, timeout=EXIT_SECONDS)

    def answer(self, term, replies):
        for reply in replies:
            term.type(reply)
            term.press("Enter")

    def test_the_readme_example_in_its_colours_writes_the_linux_report(self):
        term = self.session()
        term.wait_for_row(3, FIRST_PROMPT, START_SECONDS)
        self.assertEqual(term.row(1), OPENING)
        self.answer(term, README_REPLIES[:1])
        rows = term.wait_for_row(4, RPM_PROMPT)
        # Blue from edge to edge, the blank cells as well as the text, in light grey: which
        # wine's console writes as the terminal's default foreground.
        screen = term.cells()
        self.assertEqual({cell.bg for row in screen[:24] for cell in row}, {BLUE}, rows)
        self.assertLessEqual({cell.fg for row in screen[:24] for cell in row}, {GREY, -1}, rows)
        self.answer(term, README_REPLIES[1:])
        self.assertEqual(term.wait_for_exit(EXIT_SECONDS), 0)
        report = (term.workdir / "REPORT.TXT").read_bytes()
        with tempfile.TemporaryDirectory() as linux:
            subprocess.run([os.environ["TOOLRATE_BINARY"]], cwd=linux, check=True,
                           capture_output=True, input="".join(r + "\n" for r in README_REPLIES),
                           text=True, timeout=EXIT_SECONDS)
            self.assertEqual(report, (Path(linux) / "REPORT.TXT").read_bytes())

    def test_a_run_time_error_ends_with_its_code_and_its_line(self):
        term = self.session()
        term.wait_for_row(3, FIRST_PROMPT, START_SECONDS)
        self.answer(term, ["0", "1", "STEEL", "r.txt", "1E39"])  # an FPM beyond single precision
        self.assertEqual(term.wait_for_exit(EXIT_SECONDS), 6)
        self.assertTrue(any("(error 6 at " in row for row in term.rows()), term.rows())

    def test_ctrl_break_ends_the_run_and_gives_the_console_back(self):
        term = self.session()
        term.wait_for_row(3, FIRST_PROMPT, START_SECONDS)
        self.answer(term, ["0"])
        term.wait_for_row(4, RPM_PROMPT)
        term.type("12")  # a reply half typed: the break drops it
        term.wait_for_row(4, RPM_PROMPT + " 12")
        self.press_break()
        self.assertEqual(term.wait_for_exit(EXIT_SECONDS), 0)
        # Wine's console neither draws the user's screen buffer again when it is made active
        # nor keeps its cells apart from the program's: console_break looks at the modes.
        term.wait_for(lambda rows: MODES_PUT_BACK in "".join(rows), MODES_PUT_BACK)


if __name__ == "__main__":
    unittest.main()
