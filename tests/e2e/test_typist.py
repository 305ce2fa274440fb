"""A person typing at a terminal while standard output is not the screen, or at a dumb
terminal (tmux, the shared harness): each question is on the terminal before its reply is
awaited, each reply is seen once, the keys are decoded as on the full screen, and standard
output receives the same plain transcript as a piped run."""

import os
import pty
import subprocess
import tempfile
import unittest
from pathlib import Path

from terminal_session import TerminalSession, binary_under_test, read_pty_until

FIRST_PROMPT = "Type [0] To continue with the program?"
RPM_PROMPT = "Machine RPM Range 0-6000 Type [0]?"
MATERIAL_PROMPT = "Enter the Material Name and Machining Operation?"
DONE_PROMPT = "If You are Done Type [0] to Quit or [1] to cont.?"
CTRL_BACKSLASH = b"\x1c"
# Typed after the first two replies: Ctrl+C is the character 3 in the material text.
MATERIAL_KEYS = [("type", "Stähl"), ("press", "C-c")]
LATER_REPLIES = ["LOG.TXT", "80", ".125", ".002", "0"]
MATERIAL_BYTES = b"St\x84hl\x03"  # code page 437
PASTE_QUESTION = b"\x1b[?2004$p"
PASTE_OFF = b"\x1b[?2004l"
PASTE_ON = b"\x1b[?2004h"


class TypistTest(unittest.TestCase):
    def start(self, command):
        """A session whose program is `command`, a shell line run in the session's working
        directory; "$TOOLRATE" is the program under test, and its status lands in
        toolrate-status."""
        scripts = tempfile.TemporaryDirectory(prefix="toolrate-typist-")
        self.addCleanup(scripts.cleanup)
        script = Path(scripts.name) / "start.sh"
        script.write_text(f"TOOLRATE={binary_under_test()!r}\n{command}\n")
        script.chmod(0o755)
        term = TerminalSession(self, binary=script)
        self.addCleanup(term.close)
        return term

    def answer(self, term, reply):
        term.type(reply)
        term.press("Enter")

    def assert_shown_once(self, rows, line):
        self.assertEqual(rows.count(line), 1, f"{line!r} on the screen:\n" + "\n".join(rows))

    def toolrate_status(self, term):
        term.wait_for_exit()
        return int((term.workdir / "toolrate-status").read_text())

    def piped_transcript(self, replies):
        with tempfile.TemporaryDirectory(prefix="toolrate-typist-") as workdir:
            run = subprocess.run([binary_under_test()], input=replies, capture_output=True,
                                 cwd=workdir, timeout=60)
            self.assertEqual(run.returncode, 0, f"stderr: {run.stderr!r}")
            return run.stdout

    def test_tee_shows_each_question_before_its_reply_and_each_reply_once(self):
        term = self.start('{ "$TOOLRATE"; echo $? >toolrate-status; } | tee log')
        term.wait_for_row(3, FIRST_PROMPT)
        self.assertEqual(term.cursor()[:2], (3, len(FIRST_PROMPT) + 2))
        term.type("0")
        rows = term.wait_for_row(3, FIRST_PROMPT + " 0")
        self.assertEqual(rows[3:], [""] * 22, "the reply stands once")
        term.press("Enter")
        term.wait_for_row(7, RPM_PROMPT)
        self.answer(term, "1")
        term.wait_for_row(9, MATERIAL_PROMPT)
        for how, keys in MATERIAL_KEYS:
            getattr(term, how)(keys)
        term.wait_for_row(9, MATERIAL_PROMPT + " Stähl\u2665")
        term.press("Enter")
        for reply in LATER_REPLIES:
            self.answer(term, reply)
        self.assertEqual(self.toolrate_status(term), 0)

        rows = term.rows()
        # The first question has scrolled away under the line that says where the report went.
        report = os.path.realpath(term.workdir / "LOG.TXT")
        for line in [RPM_PROMPT + " 1", DONE_PROMPT + " 0", f"toolrate: report written to {report}"]:
            self.assert_shown_once(rows, line)
        replies = "\n".join(["0", "1", "Stähl\x03"] + LATER_REPLIES + [""]).encode()
        self.assertEqual((term.workdir / "log").read_bytes(), self.piped_transcript(replies))
        self.assertTrue((term.workdir / "LOG.TXT").read_bytes().startswith(
            b"    " + MATERIAL_BYTES + b" "))
        before, after = term.modes()
        self.assertEqual(after, before, "the terminal's modes differ after the run")

    def test_dumb_terminal_shows_the_first_question_before_any_key(self):
        term = self.start('TERM=dumb "$TOOLRATE"; echo $? >toolrate-status')
        term.wait_for_row(3, FIRST_PROMPT)
        self.assertEqual(term.cursor()[:2], (3, len(FIRST_PROMPT) + 2))
        self.answer(term, "0")
        rows = term.wait_for_row(7, RPM_PROMPT)
        self.assert_shown_once(rows, FIRST_PROMPT + " 0")
        term.type("12")
        term.press("BSpace")
        term.wait_for_row(7, RPM_PROMPT + " 1")
        term.send_bytes(CTRL_BACKSLASH)
        self.assertEqual(self.toolrate_status(term), 0)
        before, after = term.modes()
        self.assertEqual(after, before, "the terminal's modes differ after the run")

    def test_transcript_in_a_file_leaves_the_dialogue_on_the_terminal(self):
        term = self.start('"$TOOLRATE" >log; echo $? >toolrate-status')
        term.wait_for_row(3, FIRST_PROMPT)
        self.answer(term, "0")
        rows = term.wait_for_row(7, RPM_PROMPT)
        self.assertEqual(rows[:3], ["Type [1] for Program Information and Help", "",
                                    FIRST_PROMPT + " 0"])
        term.send_bytes(CTRL_BACKSLASH)
        self.assertEqual(self.toolrate_status(term), 0)
        log = (term.workdir / "log").read_text()
        self.assertTrue(log.startswith(
            f"Type [1] for Program Information and Help\n\n{FIRST_PROMPT} 0\n\n"), log)
        self.assertNotIn("\x1b", log)
        self.assertTrue(log.endswith(RPM_PROMPT + "\n"), log)

    def test_pasted_reply_arrives_as_typed_keys_when_bracketed_paste_was_left_on(self):
        term = self.start(r"printf '\033[?2004h'; " '"$TOOLRATE" | tee log')
        term.wait_for_row(3, FIRST_PROMPT)
        for reply in ["0", "1", "STEEL", "report.txt"]:
            self.answer(term, reply)
        term.wait_for(lambda rows: any(row.startswith("Enter the FPM") for row in rows),
                      "the FPM question")
        term.paste("80")
        term.press("Enter")
        for reply in [".125", ".002", "0"]:
            self.answer(term, reply)
        term.wait_for_exit()
        header = (term.workdir / "REPORT.TXT").read_bytes().split(b"\r\n")[0]
        self.assertTrue(header.endswith(b"FPM =  80 "), header)


class TypistPasteModeTest(unittest.TestCase):
    """A pty plays the terminal, with standard output a pipe: it answers the question whether
    bracketed paste is on as told, and the test reads what the program wrote to it."""

    def run_answering(self, term, answer):
        leader, follower = pty.openpty()
        self.addCleanup(os.close, leader)
        with tempfile.TemporaryDirectory(prefix="toolrate-paste-") as workdir:
            program = subprocess.Popen(
                [binary_under_test()], stdin=follower, stdout=subprocess.PIPE,
                stderr=follower, cwd=workdir, start_new_session=True,
                env=dict(os.environ, TERM=term, LANG="C.UTF-8"))
            os.close(follower)
            self.addCleanup(program.kill)
            written = read_pty_until(self, leader, b"", FIRST_PROMPT.encode())
            if answer:
                os.write(leader, answer)
            os.write(leader, CTRL_BACKSLASH)
            written = read_pty_until(self, leader, written, None)
            program.communicate(timeout=10)
            self.assertEqual(program.returncode, 0)
        return written

    def test_bracketed_paste_is_off_while_keys_are_read_and_put_back_as_found(self):
        cases = [("found on", "xterm-256color", b"\x1b[?2004;1$y", True, True),
                 ("found off", "xterm-256color", b"\x1b[?2004;2$y", True, False),
                 ("a dumb terminal takes no escape sequences", "dumb", b"", False, False)]
        for name, term, answer, switched, back_on in cases:
            with self.subTest(name):
                written = self.run_answering(term, answer)
                self.assertEqual(written.startswith(PASTE_QUESTION + PASTE_OFF), switched,
                                 written[:40])
                self.assertEqual(PASTE_ON in written, back_on)


if __name__ == "__main__":
    unittest.main()
