"""The built program on the terminals people have besides xterm-256color in tmux: a TERM this
machine has no description for, a terminal without an alternate screen, NO_COLOR, and a
terminal left with bracketed paste on."""

import os
import pty
import subprocess
import tempfile
import unittest

from terminal_session import (BLUE, CTRL_BACKSLASH, FIRST_PROMPT, GREY, MATERIAL_PROMPT, OPENING,
                              RPM_PROMPT, TerminalSession, binary_under_test, read_pty_until)



class TerminalKindsTest(unittest.TestCase):
    def start(self, **options):
        term = TerminalSession(self, **options)
        self.addCleanup(term.close)
        term.wait_for_row(3, FIRST_PROMPT)
        return term

    def to_the_dialogue(self, term):
        term.type("0")
        term.press("Enter")
        term.wait_for(lambda rows: rows[3].startswith(RPM_PROMPT), "the RPM question")

    def test_a_term_without_a_description_here_is_drawn_as_xterm(self):
        term = self.start(term="xterm-kitty")
        self.assertEqual(term.rows()[0], OPENING)
        self.assertEqual(term.cursor(), (3, len(FIRST_PROMPT) + 2, True))
        self.to_the_dialogue(term)
        self.assertEqual({c.bg for row in term.cells() for c in row}, {BLUE})
        term.send_bytes(CTRL_BACKSLASH)
        self.assertEqual(term.wait_for_exit(), 0)
        notice = "toolrate: no terminfo entry for TERM=xterm-kitty; drawn as xterm-256color"
        # On one row of its own: a line on standard error stays under 80 columns.
        self.assertIn(notice, term.rows(), "the description used, after the run")

    def test_a_terminal_without_an_alternate_screen_is_left_blank_with_the_cursor_at_the_top(self):
        for name in ("vt100", "linux"):
            with self.subTest(name):
                term = self.start(term=name)
                self.assertFalse(term.alternate_screen_on())
                self.to_the_dialogue(term)
                term.send_bytes(CTRL_BACKSLASH)
                self.assertEqual(term.wait_for_exit(), 0)
                self.assertEqual(term.rows(), [""] * 25)
                self.assertEqual(term.cursor()[:2], (1, 1))

    def test_no_color_draws_in_the_terminals_own_colours(self):
        for value, colours in (("1", ({-1}, {-1})), ("", ({BLUE}, {GREY}))):
            with self.subTest(NO_COLOR=value):
                term = self.start(env={"NO_COLOR": value})
                self.to_the_dialogue(term)
                cells = term.cells()
                self.assertEqual({c.bg for row in cells for c in row}, colours[0])
                self.assertEqual({c.fg for row in cells for c in row if c.char != " "},
                                 colours[1])
                self.assertEqual(term.rows()[3], RPM_PROMPT)
                term.send_bytes(CTRL_BACKSLASH)
                self.assertEqual(term.wait_for_exit(), 0)

    def test_pasted_text_arrives_as_typed_keys_when_bracketed_paste_was_left_on(self):
        term = self.start(before=r"printf '\033[?2004h'")
        self.to_the_dialogue(term)
        term.type("1")
        term.press("Enter")
        term.wait_for(lambda rows: rows[5] == MATERIAL_PROMPT, "the material question")
        term.paste("4140 STEEL")
        term.wait_for_row(6, MATERIAL_PROMPT + " 4140 STEEL")
        term.send_bytes(CTRL_BACKSLASH)
        self.assertEqual(term.wait_for_exit(), 0)


PASTE_QUESTION = b"\x1b[?2004$p"
PASTE_OFF = b"\x1b[?2004l"
PASTE_ON = b"\x1b[?2004h"
LEAVE_ALTERNATE_SCREEN = b"\x1b[?1049l"
CURSOR_SHOWN = b"\x1b[?25h"


class PasteModeAnswerTest(unittest.TestCase):
    """tmux does not answer the question whether bracketed paste is on, so a pty plays the
    terminal here: it answers as told, and the test reads what the program wrote."""

    def run_answering(self, answer):
        leader, follower = pty.openpty()
        with tempfile.TemporaryDirectory(prefix="toolrate-paste-") as workdir:
            program = subprocess.Popen(
                [binary_under_test()], stdin=follower, stdout=follower, stderr=follower,
                cwd=workdir, env=dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8"),
                start_new_session=True)
            os.close(follower)
            self.addCleanup(program.kill)
            written = self.read_until(leader, b"", PASTE_QUESTION)
            if answer:
                os.write(leader, answer)
            written = self.read_until(leader, written, CURSOR_SHOWN)
            os.write(leader, b"\x1c")
            written = self.read_until(leader, written, None)
            self.assertEqual(program.wait(timeout=10), 0)
        os.close(leader)
        return written

    def read_until(self, fd, seen, text):
        return read_pty_until(self, fd, seen, text)

    def test_bracketed_paste_is_put_back_as_the_terminal_said_it_was(self):
        cases = [("found on", b"\x1b[?2004;1$y", True),
                 ("found off", b"\x1b[?2004;2$y", False),
                 ("no answer", b"", False)]
        for name, answer, back_on in cases:
            with self.subTest(name):
                written = self.run_answering(answer)
                self.assertLess(written.index(PASTE_QUESTION), written.index(PASTE_OFF))
                after = written[written.rindex(LEAVE_ALTERNATE_SCREEN):]
                self.assertEqual(PASTE_ON in after, back_on)
                self.assertNotIn(PASTE_ON, written[:written.rindex(LEAVE_ALTERNATE_SCREEN)])


if __name__ == "__main__":
    unittest.main()
