"""The built program in a real terminal (tmux, 80 x 25, TERM=xterm-256color): the screen and
its colours, the cursor, keys as a terminal sends them and typed ahead, the break key, smaller
terminals and resizes, signals, and the terminal's modes put back however the run ends."""

import re
import signal
import time
import unittest

from terminal_session import (BLACK, BLUE, CTRL_BACKSLASH, FIRST_PROMPT, GREY, MATERIAL_PROMPT,
                              OPENING, RPM_PROMPT, TerminalSession)

RPM_LINE = "Machine RPM Range 0-4000 Type [1]"
NAME_PROMPT = "Enter the Name of the Output File?"


class TerminalTestCase(unittest.TestCase):
    def start(self, **options):
        term = TerminalSession(self, **options)
        self.addCleanup(term.close)
        return term

    def at_first_question(self, **options):
        term = self.start(**options)
        term.wait_for_row(3, FIRST_PROMPT)
        return term

    def assert_ended_cleanly(self, term, status, expected_status=0):
        self.assertEqual(status, expected_status)
        before, after = term.modes()
        self.assertEqual(after, before, "the terminal's modes differ after the run")
        shown = "\n".join(term.rows())
        self.assertNotIn(OPENING, shown, "the shell's screen did not come back")
        self.assertTrue(term.cursor()[2], "the cursor was left hidden")


class ScreenTest(TerminalTestCase):
    def test_opening_question_on_an_empty_screen_then_the_blue_dialogue(self):
        term = self.at_first_question()
        rows = term.rows()
        self.assertEqual(rows[0], OPENING)
        self.assertEqual(rows[1:2] + rows[3:], [""] * 23)
        self.assertEqual(term.cursor(), (3, len(FIRST_PROMPT) + 2, True))
        cells = term.cells()
        self.assertEqual({c.bg for row in cells for c in row}, {BLACK}, "every cell black")
        self.assertEqual({c.fg for row in cells for c in row if c.char != " "}, {GREY})

        term.type("0")
        term.press("Enter")
        rows = term.wait_for(lambda rows: rows[3].startswith(RPM_PROMPT), "the RPM question")
        self.assertEqual(rows[:4], ["", RPM_LINE, "", RPM_PROMPT])
        self.assertEqual(rows[4:], [""] * 21)
        cells = term.cells()
        self.assertEqual({c.bg for row in cells for c in row}, {BLUE}, "every cell blue")
        self.assertEqual({c.fg for row in cells for c in row if c.char != " "}, {GREY})

        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_cursor_shows_only_while_a_reply_is_typed(self):
        term = self.at_first_question()
        term.type("1")
        term.press("Enter")
        # The first information page stands for a few seconds with no reply awaited.
        term.wait_for(lambda rows: rows[0] != OPENING, "the first information page")
        self.assertFalse(term.cursor()[2], "the cursor shows while a page is written")
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit(seconds=20))



# Enough ranges that the questions scroll up to row 24, then an IPR reply being typed.
SCROLLING_REPLIES = ["0", "1", "X", "NULL:", "80", ".125", ".002", "1", ".25", ".003", "1",
                     ".5"]
IPR_PROMPT = "Enter the IPR Associated with that Increment? "
DIA_PROMPT = "Enter the DIA Increment from the Machining Data HandBook? "
SIZE_NOTICE = "The terminal must be at least 80 x 24"


def answer(term, replies):
    for reply in replies:
        term.type(reply)
        term.press("Enter")


def cursor_row_text(term):
    row, _, _ = term.cursor()
    return term.row(row)


class TerminalSizeTest(TerminalTestCase):
    def scrolled_to_the_last_question(self, **options):
        term = self.at_first_question(**options)
        answer(term, SCROLLING_REPLIES)
        term.type(".00")
        term.wait_for(lambda rows: cursor_row_text(term) == IPR_PROMPT + ".00",
                      "the IPR reply being typed")
        return term

    def test_80_by_24_shows_the_dialogue_as_80_by_25_does(self):
        tall = self.scrolled_to_the_last_question()
        short = self.scrolled_to_the_last_question(rows=24)
        self.assertEqual(short.rows(), tall.rows()[:24])
        self.assertEqual(short.cursor(), tall.cursor())
        self.assertEqual(short.cursor(), (24, len(IPR_PROMPT) + 4, True))
        self.assertNotIn(SIZE_NOTICE, short.rows())
        for term in (tall, short):
            term.send_bytes(CTRL_BACKSLASH)
            self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_a_small_window_follows_the_question_being_answered(self):
        term = self.scrolled_to_the_last_question(columns=60, rows=15)
        rows = term.rows()
        self.assertEqual(rows[14], SIZE_NOTICE)
        self.assertEqual(term.cursor(), (14, len(IPR_PROMPT) + 4, True))
        self.assertEqual(rows[11], DIA_PROMPT + ".5", "the question before it stays in sight")

        # A reply that runs past the right edge: the view follows the cursor across.
        answer(term, ["", "1"])
        term.type("123456789")
        rows = term.wait_for(lambda rows: rows[13].endswith("HandBook? 123456789"),
                             "the DIA reply at the right edge")
        self.assertEqual(term.cursor(), (14, 60, True))
        self.assertEqual(rows[14], SIZE_NOTICE)
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_a_resize_while_typing_draws_the_whole_view_again(self):
        term = self.at_first_question()
        answer(term, ["0"])
        term.type("12")
        whole = term.wait_for(lambda rows: rows[3] == RPM_PROMPT + " 12", "the RPM reply")
        cursor = term.cursor()

        term.resize(30, 3)
        rows = term.wait_for(lambda rows: rows[2] == SIZE_NOTICE[:30].rstrip(), "the small view")
        # The cursor on the last column, in the cell that the next key goes to.
        self.assertEqual(rows[:2], ["", (RPM_PROMPT + " 12")[-29:]])
        self.assertEqual(term.cursor(), (2, 30, True))

        term.resize(80, 25)
        term.wait_for(lambda rows: rows == whole, "the whole screen again")
        self.assertEqual(term.cursor(), cursor)
        term.type("3")
        term.wait_for_row(4, RPM_PROMPT + " 123")
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_a_resize_during_a_page_pause_draws_the_page_again_at_once(self):
        term = self.at_first_question()
        answer(term, ["1"])
        page = term.wait_for(lambda rows: rows[11] == "Press [CTRL BREAK] to Exit", "page one")
        # Page one stands for three seconds: each view must come well within them.
        term.resize(40, 8)
        rows = term.wait_for(lambda rows: rows[7] == SIZE_NOTICE[:40].rstrip(), "the small view",
                             1.5)
        # The cursor waits below the page's last line: the view ends on its row.
        self.assertEqual(rows[:7], [row[:40].rstrip() for row in page[6:13]])
        term.resize(80, 25)
        term.wait_for(lambda rows: rows == page, "page one whole again", 1.5)
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit(seconds=40))


class HugeTerminalTest(TerminalTestCase):
    """Sizes far beyond the 80 x 25 grid reach curses bounded: the dialogue is drawn and
    answered as on any terminal."""

    def answer_the_first_questions_then_break(self, term):
        term.wait_for_row(3, FIRST_PROMPT)
        answer(term, ["0"])
        term.wait_for(lambda rows: RPM_PROMPT in rows, "the RPM question")
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_a_huge_size_at_start(self):
        cases = [("COLUMNS and LINES of 40000", {"env": {"COLUMNS": "40000", "LINES": "40000"}}),
                 ("a 65535 x 65535 terminal", {"before": "stty rows 65535 cols 65535"}),
                 ("a 32767 x 32767 terminal", {"before": "stty rows 32767 cols 32767"})]
        for what, options in cases:
            with self.subTest(what):
                self.answer_the_first_questions_then_break(self.start(**options))

    def test_a_resize_to_32768_rows_or_columns(self):
        for rows, columns in ((32768, 80), (25, 32768), (65535, 65535)):
            with self.subTest(rows=rows, columns=columns):
                term = self.at_first_question()
                term.set_size_behind_tmux(rows, columns)
                time.sleep(0.2)
                self.answer_the_first_questions_then_break(term)


class KeysTest(TerminalTestCase):
    def test_keys_reach_the_reply_as_pc_codes(self):
        term = self.at_first_question()
        prompt = FIRST_PROMPT + " "
        cases = [
            ("letters", lambda: term.type("ab"), "ab"),
            ("Backspace sends DEL", lambda: term.press("BSpace"), "a"),
            ("Left arrow erases as Backspace", lambda: term.press("Left"), ""),
            ("a typed accent is its code page glyph", lambda: term.type("\u00e9"), "\u00e9"),
            ("Ctrl+C is the character 3", lambda: term.send_bytes(b"\x03"), "\u00e9\u2665"),
            ("Up arrow is code 0, a blank", lambda: term.press("Up"), "\u00e9\u2665"),
            ("after the blank", lambda: term.type("z"), "\u00e9\u2665 z"),
            ("a lone Esc erases the reply", lambda: term.press("Escape"), ""),
            ("Backspace on an empty reply", lambda: term.press("BSpace"), ""),
        ]
        for name, act, reply in cases:
            with self.subTest(name):
                act()
                term.wait_for_row(3, (prompt + reply).rstrip())
        self.assertEqual(term.cursor()[:2], (3, len(prompt) + 1))
        term.type("0")
        term.press("Enter")
        term.wait_for(lambda rows: rows[3].startswith(RPM_PROMPT), "the RPM question")
        term.send_bytes(CTRL_BACKSLASH)
        term.wait_for_exit()

    def test_keys_typed_ahead_are_the_next_replies_in_order(self):
        term = self.at_first_question()
        term.type("0\r1\rSTEEL\r")  # in one burst, while the program is still busy
        rows = term.wait_for(
            lambda rows: rows[7] == "Enter the Name of the Output File?", "the file question")
        self.assertEqual(rows[3], RPM_PROMPT + " 1")
        self.assertEqual(rows[5], "Enter the Material Name and Machining Operation? STEEL")
        term.send_bytes(CTRL_BACKSLASH)
        term.wait_for_exit()

    def test_an_esc_typed_ahead_during_a_pause_keeps_its_timing(self):
        term = self.at_first_question()
        answer(term, ["1"])
        term.wait_for(lambda rows: rows[11] == "Press [CTRL BREAK] to Exit", "page one")
        # Read together once the pages are over, Esc and Enter would make one Alt+Enter.
        term.type("7")
        term.press("Escape")
        time.sleep(0.5)
        term.press("Enter")
        rows = term.wait_for(lambda rows: len(rows) > 5 and rows[5] == MATERIAL_PROMPT,
                             "the material question after the pages", 40)
        self.assertEqual(rows[3], RPM_PROMPT, "the Esc erased the 7 and Enter sent it empty")
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_keys_typed_before_the_program_takes_the_terminal_are_replies(self):
        # Typed while the shell still runs, so that the terminal's cooked modes turn each
        # Enter into a LF before the program reads it.
        term = self.start(before="sleep 1")
        answer(term, ["0", "1", "STEEL"])
        term.wait_for(lambda rows: any(row.startswith(NAME_PROMPT) for row in rows),
                      "the report's name question")
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())

    def test_break_key_at_a_question_ends_the_run_at_once(self):
        term = self.at_first_question()
        term.type("12")
        term.wait_for_row(3, FIRST_PROMPT + " 12")
        term.send_bytes(CTRL_BACKSLASH)
        self.assert_ended_cleanly(term, term.wait_for_exit())


class SignalTest(TerminalTestCase):
    def test_signals_at_a_question(self):
        # A break from outside ends with its signal's status, so that a script can tell it
        # from the break key (0); every signal whose default would kill ends the run cleanly.
        cases = [
            ("SIGINT is a break", signal.SIGINT, 128 + signal.SIGINT),
            ("SIGQUIT is a break", signal.SIGQUIT, 128 + signal.SIGQUIT),
            ("SIGTERM ends the run", signal.SIGTERM, 128 + signal.SIGTERM),
            ("SIGHUP ends the run", signal.SIGHUP, 128 + signal.SIGHUP),
            ("SIGUSR1 ends the run", signal.SIGUSR1, 128 + signal.SIGUSR1),
            ("SIGALRM ends the run", signal.SIGALRM, 128 + signal.SIGALRM),
            ("SIGXCPU ends the run", signal.SIGXCPU, 128 + signal.SIGXCPU),
            ("SIGRTMIN ends the run", signal.SIGRTMIN, 128 + signal.SIGRTMIN),
            ("SIGPIPE from outside ends the run", signal.SIGPIPE, 128 + signal.SIGPIPE),
        ]
        for name, signum, status in cases:
            with self.subTest(name):
                term = self.at_first_question()
                term.send_signal(signum)
                self.assert_ended_cleanly(term, term.wait_for_exit(), status)

    def test_crash_puts_the_terminal_back_before_the_program_dies(self):
        for signum in (signal.SIGSEGV, signal.SIGABRT, signal.SIGSYS, signal.SIGTRAP):
            with self.subTest(signal.Signals(signum).name):
                term = self.at_first_question()
                term.send_signal(signum)
                self.assert_ended_cleanly(term, term.wait_for_exit(), 128 + signum)

    def test_an_end_during_a_report_on_the_screen_restores_the_terminal(self):
        # A range to 530000 inches writes its rows until the diameter stalls at 2^19 inches,
        # 16 million rows on: still running when the signal comes, however fast the machine
        # (three million rows could be over between two looks at the screen).
        table_row = re.compile(r"^ +\d+\.\d{3} +\d+ +\d+\.\d$")
        cases = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP),
                 ("SIGSEGV", signal.SIGSEGV)]
        for name, signum in cases:
            with self.subTest(name):
                term = self.at_first_question()
                answer(term, ["0", "1", "4140 STEEL DRILL", "SCRN:", "80", "530000", "0.002"])
                # The newest row stands on the window's last row, or just above the blank
                # row that its line end opened, as the frame caught it.
                def at_bottom(rows):
                    return table_row.match(rows[23]) or table_row.match(rows[22])

                first = term.wait_for(at_bottom, "table rows")
                # Shown as it runs, a frame at a time, not only when the run next waits.
                term.wait_for(lambda rows: at_bottom(rows) and rows != first,
                              "the table to move on")
                term.send_signal(signum)
                self.assert_ended_cleanly(term, term.wait_for_exit(), 128 + signum)

    def test_a_long_report_to_a_file_shows_the_reply_ended_while_it_runs(self):
        term = self.at_first_question()
        answer(term, ["0", "1", "4140 STEEL DRILL", "r.txt", "80", "100000", "0.002"])
        term.wait_for(lambda rows: (term.workdir / "R.TXT").exists() and
                      (term.workdir / "R.TXT").stat().st_size > 1_000_000, "rows in the file")
        self.assertFalse(term.cursor()[2], "the cursor still shows at the reply")
        term.send_signal(signal.SIGTERM)
        self.assert_ended_cleanly(term, term.wait_for_exit(), 128 + signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
