"""The built program with a sound card that does not answer, and with none at all: a device
that blocks never holds up the end of the run nor the signals that end it, and the bell that
stands in for a missing card reaches the terminal between the screen's escape sequences."""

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
from pathlib import Path

from terminal_session import TerminalSession

BINARY = os.environ["TOOLRATE_BINARY"]
QUIT_AT_ONCE = ["0", "1", "STEEL", "NULL:", "80", "0.125", "0.002", "0"]
CREDITS = "Programmed by Dana Eld Porter 9/90"
# Generous against a loaded machine, and still far below a run that waits for ever.
ENDS_WITHIN_SECONDS = 6

# The default device writes to a FIFO that nobody reads: opening it blocks in the library.
BLOCKING_DEVICE = """\
pcm.!default {{
  type file
  slave.pcm {{ type null }}
  file "{fifo}"
  format raw
}}
"""
# A default device that cannot open: the bell stands in.
NO_DEVICE = """\
pcm.!default { type no_such_plugin }
"""


def alsa_environment(home, config):
    path = Path(home) / "alsa.conf"
    path.write_text(config)
    return {"ALSA_CONFIG_PATH": str(path), "HOME": str(home)}


class BlockingSoundCardTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-sound-")
        self.addCleanup(self._dir.cleanup)
        fifo = Path(self._dir.name) / "nobody-reads"
        os.mkfifo(fifo)
        self.env = alsa_environment(self._dir.name, BLOCKING_DEVICE.format(fifo=fifo))

    def start(self):
        term = TerminalSession(self, env=self.env)
        self.addCleanup(term.close)
        term.wait_for_row(3, "Type [0] To continue with the program?")
        return term

    def reply(self, term, replies):
        for text in replies:
            term.type(text)
            term.press("Enter")

    def test_run_ends_within_seconds_of_the_last_reply(self):
        term = self.start()
        # Beeps in the material queue tones long before the end, while the card still hangs.
        replies = list(QUIT_AT_ONCE)
        replies[2] = "\a\aSTEEL"
        self.reply(term, replies[:-1])
        term.wait_for(lambda rows: any("If You are Done" in row for row in rows), "the quit prompt")
        started = time.monotonic()
        self.reply(term, replies[-1:])
        self.assertEqual(term.wait_for_exit(seconds=ENDS_WITHIN_SECONDS), 0)
        self.assertLess(time.monotonic() - started, ENDS_WITHIN_SECONDS)
        before, after = term.modes()
        self.assertEqual(after, before)

    def test_sigterm_at_the_closing_screen_ends_the_run_with_143(self):
        term = self.start()
        self.reply(term, QUIT_AT_ONCE)
        term.wait_for(lambda rows: any(CREDITS in row for row in rows), "the closing screen")
        term.send_signal(signal.SIGTERM)
        self.assertEqual(term.wait_for_exit(seconds=ENDS_WITHIN_SECONDS), 128 + signal.SIGTERM)
        before, after = term.modes()
        self.assertEqual(after, before)


    def test_sigterm_while_the_card_hangs_in_its_open_ends_the_run_at_once(self):
        term = self.start()
        self.reply(term, ["0", "1"])
        term.wait_for(lambda rows: any("Material Name" in row for row in rows), "the material")
        # The beep's tone opens the card, which hangs in its open for its whole allowance.
        self.reply(term, ["\aSTEEL"])
        term.wait_for(lambda rows: any("Output File" in row for row in rows), "the name question")
        sent = time.monotonic()
        term.send_signal(signal.SIGTERM)
        self.assertEqual(term.wait_for_exit(seconds=ENDS_WITHIN_SECONDS), 128 + signal.SIGTERM)
        # The card's allowance is a second: a run that waited it out took most of it.
        self.assertLess(time.monotonic() - sent, 0.5)


def escape_sequence_end(output, start):
    """Where the escape sequence that begins at `start` ends (one past its last byte); a BEL
    met inside it fails the test's check, so it is returned as None."""
    if start + 1 >= len(output):
        return len(output)
    kind = output[start + 1]
    if kind == ord("["):  # CSI: parameters and intermediates, then one final byte
        end = start + 2
        while end < len(output) and not 0x40 <= output[end] <= 0x7E:
            if output[end] == 0x07:
                return None
            end += 1
        return end + 1
    if kind in b"()*+":  # a character set: one byte more
        return start + 3
    return start + 2


def bells_outside_sequences(output):
    """The BELs on their own in the output; None when one falls inside a sequence."""
    bells, at = 0, 0
    while at < len(output):
        if output[at] == 0x1B:
            at = escape_sequence_end(output, at)
            if at is None:
                return None
            continue
        bells += output[at] == 0x07
        at += 1
    return bells


class BellStandInTest(unittest.TestCase):
    """With no sound card, each tone rings the terminal's bell, written by the face."""

    def test_each_beep_rings_the_terminal_between_escape_sequences(self):
        with tempfile.TemporaryDirectory(prefix="toolrate-bell-") as home:
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                       **alsa_environment(home, NO_DEVICE))
            master, slave = pty.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            program = subprocess.Popen(
                [BINARY], stdin=slave, stdout=slave, stderr=slave, cwd=home, env=env,
                start_new_session=True,
                preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
            os.close(slave)
            self.addCleanup(os.close, master)
            output = b""

            def read_until(condition):
                nonlocal output
                deadline = time.monotonic() + 10
                while not condition(output):
                    if time.monotonic() > deadline:
                        program.kill()
                        self.fail(f"waited in vain; the terminal got {output[-200:]!r}")
                    ready, _, _ = select.select([master], [], [], 0.1)
                    try:
                        output += os.read(master, 65536) if ready else b""
                    except OSError:  # the terminal closed with the program
                        time.sleep(0.1)

            read_until(lambda out: b"continue with the program" in out)
            # Each bell typed into the reply is echoed, and each echo queues a beep.
            os.write(master, b"\a\a")
            read_until(lambda out: (bells_outside_sequences(out) or 0) >= 2)
            os.write(master, b"\x1c")  # the break key ends the run
            read_until(lambda out: program.poll() is not None)
            self.assertEqual(program.returncode, 0)
            self.assertEqual(bells_outside_sequences(output), 2, output)


if __name__ == "__main__":
    unittest.main()
