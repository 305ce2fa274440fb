"""The built program as a job of an interactive shell in tmux: stopped from outside and
brought back with fg, it gives the shell its terminal and takes it back whole."""

import signal
import unittest

from terminal_session import CTRL_BACKSLASH, FIRST_PROMPT, RPM_PROMPT, TerminalSession


class JobControlTest(unittest.TestCase):
    def test_stopped_from_outside_then_fg_takes_the_terminal_back(self):
        cases = [
            ("SIGTSTP: the shell's screen and modes while stopped", signal.SIGTSTP, False),
            ("SIGSTOP: nothing put back while stopped, all of it after", signal.SIGSTOP, True),
        ]
        for name, signum, alternate_while_stopped in cases:
            with self.subTest(name):
                term = TerminalSession(self, interactive_shell=True)
                self.addCleanup(term.close)
                term.start_in_shell()
                term.wait_for_row(3, FIRST_PROMPT)
                term.type("12")
                before = term.wait_for_row(3, FIRST_PROMPT + " 12")

                term.send_signal(signum)
                term.wait_for(lambda rows: any("Stopped" in row for row in rows),
                              "the shell to report the stop")
                self.assertEqual(term.alternate_screen_on(), alternate_while_stopped)

                term.type("fg")
                term.press("Enter")
                term.wait_for(lambda rows: rows == before, "the program's screen again")
                self.assertTrue(term.alternate_screen_on())
                self.assertEqual(term.cursor(), (3, len(FIRST_PROMPT) + 4, True))
                # Raw again: Enter is a carriage return that ends the reply.
                term.press("BSpace", "BSpace")
                term.type("0")
                term.press("Enter")
                term.wait_for(lambda rows: rows[3].startswith(RPM_PROMPT), "the RPM question")
                term.send_bytes(CTRL_BACKSLASH)
                term.wait_for(lambda rows: not term.alternate_screen_on(), "the shell's screen")

    def test_line_mode_draws_the_row_being_typed_again_after_fg(self):
        # TERM=dumb: the program draws the row being typed itself, on the shell's lines.
        term = TerminalSession(self, interactive_shell=True)
        self.addCleanup(term.close)
        term.wait_for(lambda rows: rows[0].startswith("$"), "the shell's prompt")
        term.type('TERM=dumb "$TOOLRATE_UNDER_TEST"')
        term.press("Enter")
        term.wait_for(lambda rows: any(row == FIRST_PROMPT for row in rows), "the question")
        term.type("12")
        term.wait_for(lambda rows: any(row == FIRST_PROMPT + " 12" for row in rows), "the echo")
        term.send_signal(signal.SIGTSTP)
        term.wait_for(lambda rows: any("Stopped" in row for row in rows),
                      "the shell to report the stop")
        term.type("fg")
        term.press("Enter")
        term.wait_for(lambda rows: rows[term.cursor()[0] - 1] == FIRST_PROMPT + " 12",
                      "the question and the reply so far on the cursor's line")
        term.send_bytes(CTRL_BACKSLASH)


if __name__ == "__main__":
    unittest.main()
