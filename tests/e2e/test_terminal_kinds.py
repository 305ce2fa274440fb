"""The built program on the terminals people have besides xterm-256color in tmux: a TERM this
machine has no description for, a terminal without an alternate screen, NO_COLOR, and a
terminal left with bracketed paste on."""

import unittest

from terminal_session import BLACK, BLUE, GREY, TerminalSession

OPENING = "Type [1] for Program Information and Help"
FIRST_PROMPT = "Type [0] To continue with the program?"
RPM_PROMPT = "Machine RPM Range 0-6000 Type [0]?"
MATERIAL_PROMPT = "Enter the Material Name and Machining Operation?"
CTRL_BACKSLASH = b"\x1c"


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
        notice = ("toolrate: no terminal description for TERM=xterm-kitty on this machine; "
                  "drawn as xterm-256color")
        self.assertIn(notice, "".join(term.rows()), "the description used, after the run")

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


if __name__ == "__main__":
    unittest.main()
