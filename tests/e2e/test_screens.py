"""The information pages, the closing screen and the closing tone of the built program."""

import ctypes.util
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
import wave
from pathlib import Path

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 60  # seconds; a run without the information pages takes well under one

TIMER_HZ = 1193182
CLOSING_DIVISOR = 1170  # the closing tone, 1019 Hz asked for
CLOSING_PERIODS = 64  # two clock ticks of 32 player periods
PERIOD_SECONDS = 2048 / TIMER_HZ
PAGE_ONE_PAUSE_SECONDS = 100000 * 30e-6

QUIT_AT_ONCE = b"0\n1\nSTEEL\nout.txt\n80\n0.125\n0.002\n0\n"

# The sound card's default device sent to a WAV file, with no card behind it.
ASOUNDRC = """\
pcm.!default {{
  type file
  slave.pcm "null"
  file "{wav}"
  format "wav"
}}
"""

PROBE = textwrap.dedent(
    """\
    import ctypes, sys
    lib = ctypes.CDLL(sys.argv[1])
    pcm = ctypes.c_void_p()
    sys.exit(0 if lib.snd_pcm_open(ctypes.byref(pcm), b"default", 0, 1) == 0 else 1)
    """
)


def read_wav(path):
    with wave.open(str(path)) as wav:
        if wav.getnchannels() != 1 or wav.getsampwidth() != 2:
            raise AssertionError(f"unexpected WAV layout {wav.getparams()}")
        frames = wav.readframes(wav.getnframes())
        return wav.getframerate(), struct.unpack(f"<{len(frames) // 2}h", frames)


def rising_edges(samples):
    return [i for i in range(1, len(samples)) if samples[i - 1] <= 0 < samples[i]]


class ClosingToneSoundTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-tone-")
        self.addCleanup(self._dir.cleanup)
        self.home = Path(self._dir.name)
        self.wav = self.home / "tone.wav"
        (self.home / ".asoundrc").write_text(ASOUNDRC.format(wav=self.wav))
        self.env = dict(os.environ, HOME=str(self.home), XDG_CONFIG_HOME=str(self.home / "xdg"))
        self.env.pop("ALSA_CONFIG_PATH", None)
        self.skip_without_file_plugin()

    def skip_without_file_plugin(self):
        library = ctypes.util.find_library("asound")
        if library is None:
            self.skipTest("libasound is not installed")
        probe = subprocess.run(
            [sys.executable, "-c", PROBE, library],
            env=self.env,
            cwd=self.home,
            capture_output=True,
            timeout=RUN_TIMEOUT,
        )
        if probe.returncode != 0:
            self.skipTest("ALSA's file plugin is unavailable: the default device did not open")
        self.wav.unlink(missing_ok=True)

    def test_closing_tone_is_a_square_wave_of_its_pitch_and_length(self):
        run = subprocess.run(
            [BINARY],
            input=QUIT_AT_ONCE,
            env=self.env,
            cwd=self.home,
            capture_output=True,
            timeout=RUN_TIMEOUT,
        )
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(self.wav.exists(), "the closing tone never reached the sound device")
        rate, samples = read_wav(self.wav)

        sounding = [i for i, sample in enumerate(samples) if sample != 0]
        self.assertTrue(sounding, "the device received only silence")
        levels = {abs(samples[i]) for i in sounding}
        self.assertEqual(len(levels), 1, "a square wave has one level either side of zero")

        length = (sounding[-1] - sounding[0] + 1) / rate
        self.assertAlmostEqual(length, CLOSING_PERIODS * PERIOD_SECONDS, delta=0.005)

        edges = rising_edges(samples)
        frequency = (len(edges) - 1) / ((edges[-1] - edges[0]) / rate)
        self.assertAlmostEqual(frequency, TIMER_HZ / CLOSING_DIVISOR, delta=1.0)


class PagePauseTest(unittest.TestCase):
    """A page's pause is a sleep that SIGTERM still cuts short."""

    def test_sigterm_during_a_page_pause_ends_the_run_before_the_next_page(self):
        with tempfile.TemporaryDirectory(prefix="toolrate-pause-") as workdir:
            program = subprocess.Popen(
                [BINARY],
                stdin=subprocess.PIPE,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                cwd=workdir,
            )
            self.addCleanup(program.kill)
            program.stdin.write(b"1\n")
            program.stdin.flush()
            shown = b""
            while b"Press [CTRL BREAK] to Exit" not in shown:
                line = program.stdout.readline()
                self.assertTrue(line, f"page one never finished: {shown!r}")
                shown += line
            program.send_signal(signal.SIGTERM)
            sent = time.monotonic()
            rest, _ = program.communicate(timeout=RUN_TIMEOUT)
            self.assertEqual(program.returncode, 128 + signal.SIGTERM)
            self.assertNotIn(b"speed and feed calculator", rest)
            # Not a speed check: a pause that ignored the signal would run out its three
            # seconds, and the next page would end the run just the same.
            self.assertLess(time.monotonic() - sent, PAGE_ONE_PAUSE_SECONDS * 0.8)


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def styled_cells(captured):
    """Rows of (character, foreground, background) from `tmux capture-pane -e -N`, with the
    ANSI colour numbers (None for the terminal's default); the style carries across rows."""
    rows = []
    fg = bg = None
    for line in captured.split("\n"):
        cells = []
        position = 0
        for match in SGR.finditer(line):
            cells += [(ch, fg, bg) for ch in line[position : match.start()]]
            position = match.end()
            codes = [int(code) if code else 0 for code in match.group(1).split(";")]
            while codes:
                code = codes.pop(0)
                if code == 0:
                    fg = bg = None
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    fg = code - 30 if code < 90 else code - 82
                elif 40 <= code <= 47 or 100 <= code <= 107:
                    bg = code - 40 if code < 100 else code - 92
                elif code in (38, 48) and codes[:1] == [5]:
                    if code == 38:
                        fg = codes[1]
                    else:
                        bg = codes[1]
                    del codes[:2]
                elif code == 39:
                    fg = None
                elif code == 49:
                    bg = None
        cells += [(ch, fg, bg) for ch in line[position:]]
        rows.append(cells)
    return rows


class TmuxPane:
    """The program in an 80 x 25 tmux pane of a private server. With the alternate screen off
    and a shell that waits on after the program, its last screen can still be read."""

    def __init__(self, test, workdir):
        self.socket = f"toolrate-screens-{os.getpid()}"
        self.status_file = Path(workdir) / "exit-status"
        config = Path(workdir) / "tmux.conf"
        config.write_text("set -wg alternate-screen off\n")
        command = (f"{shlex.quote(BINARY)}; echo $? > {shlex.quote(str(self.status_file))}; "
                   "exec sleep 600")
        self.tmux("-f", str(config), "new-session", "-d", "-x", "80", "-y", "25",
                  "-c", str(workdir), command)
        test.addCleanup(self.tmux, "kill-server", check=False)

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True,
                              text=True, check=check, timeout=RUN_TIMEOUT).stdout

    def reply(self, text):
        self.tmux("send-keys", "-l", text)
        self.tmux("send-keys", "Enter")

    def rows(self):
        return self.tmux("capture-pane", "-p", "-N").split("\n")[:25]

    def styled_rows(self):
        return styled_cells(self.tmux("capture-pane", "-p", "-e", "-N"))[:25]

    def exit_status(self):
        """The program's exit status once it has ended, None before."""
        shown = self.status_file.read_text() if self.status_file.exists() else ""
        return int(shown) if shown.endswith("\n") else None

    def wait_for(self, condition, what, timeout=RUN_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            rows = self.rows()
            if condition(rows):
                return rows
            time.sleep(0.05)
        raise AssertionError(f"{what} never showed:\n" + "\n".join(self.rows()))


def starts_at(row, text):
    """The 1-based column where `text` starts on the row, 0 if it is not there."""
    return row.find(text) + 1


@unittest.skipIf(shutil.which("tmux") is None, "tmux is not installed")
class TerminalScreensTest(unittest.TestCase):
    """One run in a real terminal: the three pages, the dialogue, the closing screen."""

    def test_pages_then_dialogue_then_closing_screen(self):
        workdir = tempfile.TemporaryDirectory(prefix="toolrate-screens-")
        self.addCleanup(workdir.cleanup)
        pane = TmuxPane(self, workdir.name)
        pane.wait_for(lambda rows: "continue with the program?" in rows[2], "the opening question")
        pane.reply("1")

        page = pane.wait_for(lambda rows: "Press [CTRL BREAK]" in rows[11], "page one")
        self.assertEqual(starts_at(page[0], "Kestavon Machine & Tool Co. INC."), 17)
        for row, column in ((1, 25), (2, 33), (3, 41), (4, 49)):
            self.assertEqual(len(page[row]) - len(page[row].lstrip()) + 1, column, page[row])

        page = pane.wait_for(lambda rows: "6.    RPM." in rows[21], "page two", timeout=10)
        long_line = "      With that information the operator can produce an output that consists"
        self.assertEqual(page[13].rstrip(), long_line)
        self.assertEqual(page[14].rstrip(), "      of...")

        page = pane.wait_for(lambda rows: "I hope it works" in rows[10], "page three", timeout=20)
        self.assertEqual(starts_at(page[9], "Thanks for using TOOLRATE.EXE"), 29)

        pane.wait_for(lambda rows: "Machine RPM Range 0-6000" in rows[3], "the dialogue", 20)
        dialogue = pane.styled_rows()
        self.assertEqual({(fg, bg) for row in dialogue for _, fg, bg in row}, {(7, 4)},
                         "light grey on blue")

        for reply in ("1", "STEEL", "out.txt", "80", "0.125", "0.002"):
            pane.reply(reply)
        pane.wait_for(lambda rows: any("to Quit" in row for row in rows), "the last question")
        pane.reply("0")
        pane.wait_for(lambda rows: pane.exit_status() is not None, "the end of the run")
        self.assertEqual(pane.exit_status(), 0)

        closing = pane.styled_rows()
        self.assertEqual(len(closing), 25)
        self.assertEqual({(fg, bg) for row in closing for _, fg, bg in row}, {(1, 7)},
                         "red on light grey, all 25 rows")
        texts = ["".join(ch for ch, _, _ in row).rstrip() for row in closing]
        self.assertEqual(texts[6], "                     Programmed by Dana Eld Porter 9/90")
        self.assertEqual([i for i, text in enumerate(texts) if text], [6])

        report = (Path(workdir.name) / "OUT.TXT").read_bytes()
        self.assertEqual(report.count(b"\r\n"), 12, report)  # four header lines, eight rows
        self.assertTrue(report.endswith(b"  4.9\r\n"), report)


if __name__ == "__main__":
    unittest.main()
