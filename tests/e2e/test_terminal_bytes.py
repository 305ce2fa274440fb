"""What the program sends a terminal, read on a pty that plays xterm-256color: the screen as
one update when the run waits, not as every step that made it, and no colours sent again
between updates that stay in the same ones."""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

from terminal_session import FIRST_PROMPT, MATERIAL_PROMPT, RPM_PROMPT, binary_under_test

CURSOR_SHOWN = b"\x1b[?25h"
ENTER_SCREEN = b"\x1b[?1049h"
QUIET_SECONDS = 0.2


class TerminalBytesTest(unittest.TestCase):
    def setUp(self):
        self.leader, follower = pty.openpty()
        fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        workdir = tempfile.TemporaryDirectory(prefix="toolrate-bytes-")
        self.addCleanup(workdir.cleanup)
        self.program = subprocess.Popen(
            [binary_under_test()], stdin=follower, stdout=follower, stderr=follower,
            cwd=workdir.name, env=dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8"),
            start_new_session=True)
        os.close(follower)
        self.addCleanup(os.close, self.leader)
        self.addCleanup(self.program.wait, 10)
        self.addCleanup(self.program.kill)

    def read_until_quiet(self, seconds=10):
        """What the program writes until it has written nothing for a while: a wait."""
        written = b""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not select.select([self.leader], [], [], QUIET_SECONDS)[0]:
                return written
            written += os.read(self.leader, 65536)
        self.fail(f"the program did not come to a wait: {written[-300:]!r}")

    def reply(self, keys):
        """The bytes each key of `keys` brings, one key at a time, as a person types."""
        sent = []
        for key in keys:
            os.write(self.leader, key.encode())
            sent.append(self.read_until_quiet())
        return sent

    def test_the_cursor_shows_only_once_the_question_is_on_the_screen(self):
        written = self.read_until_quiet()
        self.assertIn(FIRST_PROMPT.encode(), written)
        self.assertEqual(written.count(CURSOR_SHOWN), 1, written)
        self.assertGreater(written.index(CURSOR_SHOWN), written.index(FIRST_PROMPT.encode()))

    def test_a_key_typed_in_the_colours_of_the_screen_sends_the_key_alone(self):
        self.read_until_quiet()
        self.assertEqual(self.reply("0"), [b"0"], "on the opening screen")
        dialogue = self.reply("\r")[0]
        self.assertIn(RPM_PROMPT.encode(), dialogue)
        self.assertEqual(self.reply("1"), [b"1"], "on the blue screen of the dialogue")
        question, *keys = self.reply("\r4140")
        self.assertIn(MATERIAL_PROMPT.encode(), question)
        self.assertEqual(keys, [b"4", b"1", b"4", b"0"], "after a question in them")

    def test_after_a_stop_the_cursor_shows_only_where_the_reply_goes(self):
        # SIGTSTP here, with no shell to stop for, gives the terminal back and takes it again
        # at once; SIGSTOP leaves it as it is until the continue.
        cases = [("SIGTSTP", [signal.SIGTSTP]), ("SIGSTOP then SIGCONT",
                                                [signal.SIGSTOP, signal.SIGCONT])]
        self.read_until_quiet()
        self.reply("12")
        for name, sent in cases:
            with self.subTest(name):
                for signum in sent:
                    self.program.send_signal(signum)
                written = self.read_until_quiet()
                redrawn = written[written.rindex(ENTER_SCREEN):]
                question = (FIRST_PROMPT + " 12").encode()
                self.assertIn(question, redrawn)
                self.assertEqual(redrawn.count(CURSOR_SHOWN), 1, redrawn)
                self.assertGreater(redrawn.index(CURSOR_SHOWN), redrawn.index(question),
                                   "the cursor showed on its way to the reply")


if __name__ == "__main__":
    unittest.main()
