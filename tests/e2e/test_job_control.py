"""The built program as a job of an interactive shell in tmux: stopped from outside and
brought back with fg, it gives the shell its terminal and takes it back whole."""

import signal
import unittest

from terminal_session import TerminalSession

OPENING = "Type [1] for Program Information and Help"
FIRST_PROMPT = "Type [0] To continue with the program?"
RPM_PROMPT = "Machine RPM Range 0-6000 Type [0]?"
CTRL_BACKSLASH = b"\x1c"


class JobControlTest(unittest.TestCase):
    def test_stopped_from_outside_then_fg_takes_the_terminal_back(self):
        cases = [
            ("SIGTSTP: the shell's screen while stopped", signal.SIGTSTP, False),
            ("SIGSTOP: no chance to restore, but fg repairs", signal.SIGSTOP, True),
        ]
        for name, signum, screen_while_stopped in cases:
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
                self.assertEqual(term.alternate_screen_on(), screen_while_stopped)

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
                term.wait_for(lambda rows: rows[-1].startswith("$") or
                              any(row.startswith("$") for row in rows), "the shell again")
                self.assertFalse(term.alternate_screen_on())


if __name__ == "__main__":
    unittest.main()
