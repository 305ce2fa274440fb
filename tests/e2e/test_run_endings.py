"""How a run of the built program ends in a real terminal: a run-time error with its report on
the screen and again on standard error and its code as the exit status, a reply too large, the
break key while rows are written, and SIGTERM in mid-dialogue. The terminal's modes are the
same after every run as before it."""

import os
import signal
import time
import unittest

from terminal_session import TerminalSession

CTRL_BACKSLASH = b"\x1c"
QUIT_PROMPT = "If You are Done Type [0] to Quit or [1] to cont.?"


def report_lines(path):
    data = path.read_bytes()
    assert data.endswith(b"\r\n") or not data, f"the report ends inside a line: {data[-40:]!r}"
    return data.decode("latin-1").split("\r\n")[:-1]


def wait_for_lines(path, count, seconds=30):
    """Until the report holds more than `count` complete lines."""
    deadline = time.monotonic() + seconds
    while not (path.exists() and path.read_bytes().count(b"\r\n") > count):
        if time.monotonic() > deadline:
            raise AssertionError(f"{path.name} never grew past {count} lines")
        time.sleep(0.005)


class RunEndingTest(unittest.TestCase):
    def start(self, **options):
        term = TerminalSession(self, **options)
        self.addCleanup(term.close)
        term.wait_for_row(3, "Type [0] To continue with the program?")
        return term

    def reply(self, term, *replies):
        for text in replies:
            term.type(text)
            term.press("Enter")

    def assert_modes_kept(self, term):
        before, after = term.modes()
        self.assertEqual(after, before, "the terminal's modes differ after the run")

    def test_arithmetic_fault_reports_error_11_and_exits_with_it(self):
        term = self.start(alternate_screen=False)
        self.reply(term, "0", "1", "STEEL", "report.txt", "80", "0", "0.002")
        self.assertEqual(term.wait_for_exit(), 11)
        rows = term.rows()
        # On the screen, in the row after the IPR reply's new line, and in the system's form on
        # standard error after the terminal is restored.
        shown = [n for n, row in enumerate(rows) if row == "Error 11  at pgm-ctr: 203"]
        self.assertEqual(len(shown), 1, "\n".join(rows))
        self.assertIn("toolrate: division by zero (error 11 at 203)", rows[shown[0]:])
        self.assertEqual(rows[shown[0] - 2], "Enter the IPR Associated with that Increment? 0.002")
        self.assertEqual(len(report_lines(term.workdir / "REPORT.TXT")), 4)
        self.assert_modes_kept(term)

    def test_error_report_outlives_the_screen_on_standard_error(self):
        term = self.start()
        self.reply(term, "0", "1", "STEEL", "NULL:", "1E39")
        self.assertEqual(term.wait_for_exit(), 6)
        rows = term.rows()
        self.assertIn("toolrate: overflow (error 6 at 113)", rows)
        self.assertNotIn("Enter the FPM You Wish to Use? 1E39", rows, "the alternate screen stayed")
        self.assert_modes_kept(term)

    def test_reply_too_large_is_error_6_below_the_reply(self):
        term = self.start(alternate_screen=False)
        self.reply(term, "0", "1", "STEEL", "NULL:", "1E39")
        self.assertEqual(term.wait_for_exit(), 6)
        rows = term.rows()
        at = rows.index("Enter the FPM You Wish to Use? 1E39")
        self.assertEqual(rows[at + 1:at + 3], ["", "Error 6  at pgm-ctr: 113"])

    def test_break_while_rows_are_written_ends_at_the_following_prompt(self):
        term = self.start()
        self.reply(term, "0", "1", "STEEL", "report.txt", "80", "500")
        term.type("0.002")
        term.press("Enter")
        # Typed together with the Enter, the break would end the run at the IPR question.
        wait_for_lines(term.workdir / "REPORT.TXT", 4)
        term.send_bytes(CTRL_BACKSLASH)
        self.assertEqual(term.wait_for_exit(seconds=60), 0)
        lines = report_lines(term.workdir / "REPORT.TXT")
        self.assertGreater(len(lines), 4 + 64)
        self.assertTrue(all(len(line) == 34 for line in lines[4:]), "an incomplete row")
        self.assertAlmostEqual(float(lines[-1][:14]), 500.0, delta=0.04)
        self.assert_modes_kept(term)
        # Standard error is the terminal: it says where the report went, and that the break
        # came before the report was whole.
        report = os.path.realpath(term.workdir / "REPORT.TXT")
        self.assertIn(f"toolrate: report in {report} cut short by a break", "".join(term.rows()))

    def test_sigterm_in_mid_dialogue_closes_the_report_and_exits_143(self):
        term = self.start()
        self.reply(term, "0", "1", "STEEL", "report.txt", "80", "0.125", "0.002")
        term.wait_for(lambda rows: any(row.startswith(QUIT_PROMPT) for row in rows),
                      "the quit-or-continue question")
        term.send_signal(signal.SIGTERM)
        self.assertEqual(term.wait_for_exit(), 128 + signal.SIGTERM)
        self.assertEqual(len(report_lines(term.workdir / "REPORT.TXT")), 4 + 8)
        self.assert_modes_kept(term)
        self.assertTrue(term.cursor()[2], "the cursor was left hidden")


if __name__ == "__main__":
    unittest.main()
