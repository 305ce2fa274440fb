"""The information pages, the closing screen and the closing tone of the built program."""

import ctypes.util
import os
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

from terminal_session import BLACK, BLUE, GREY, RED, TerminalSession

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 60  # seconds; a run without the information pages takes well under one

TIMER_HZ = 1193182
CLOSING_DIVISOR = 1170  # the closing tone, 1019 Hz asked for
CLOSING_PERIODS = 64  # two clock ticks of 32 player periods
BEEP_DIVISOR = 1492
BEEP_PERIODS = 144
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

    def run_to_the_end(self, keys):
        run = subprocess.run(
            [BINARY],
            input=keys,
            env=self.env,
            cwd=self.home,
            capture_output=True,
            timeout=RUN_TIMEOUT,
        )
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(self.wav.exists(), "no tone ever reached the sound device")
        return read_wav(self.wav)

    def test_closing_tone_is_a_square_wave_of_its_pitch_and_length(self):
        rate, samples = self.run_to_the_end(QUIT_AT_ONCE)

        sounding = [i for i, sample in enumerate(samples) if sample != 0]
        self.assertTrue(sounding, "the device received only silence")
        levels = {abs(samples[i]) for i in sounding}
        self.assertEqual(len(levels), 1, "a square wave has one level either side of zero")

        length = (sounding[-1] - sounding[0] + 1) / rate
        self.assertAlmostEqual(length, CLOSING_PERIODS * PERIOD_SECONDS, delta=0.005)

        edges = rising_edges(samples)
        frequency = (len(edges) - 1) / ((edges[-1] - edges[0]) / rate)
        self.assertAlmostEqual(frequency, TIMER_HZ / CLOSING_DIVISOR, delta=1.0)


    def test_beeps_and_the_closing_tone_follow_one_another_without_a_gap(self):
        # Three bell characters echoed in a reply queue three beeps at once; the closing
        # tone then waits for a place and joins on behind them.
        rate, samples = self.run_to_the_end(QUIT_AT_ONCE.replace(b"STEEL", b"\a\a\aSTEEL"))
        sounding = [i for i, sample in enumerate(samples) if sample != 0]
        span = samples[sounding[0] : sounding[-1] + 1]
        self.assertAlmostEqual(
            len(span) / rate, (3 * BEEP_PERIODS + CLOSING_PERIODS) * PERIOD_SECONDS, delta=0.005
        )
        self.assertNotIn(0, span, "silence between the tones")
        beep = span[: round(BEEP_PERIODS * PERIOD_SECONDS * rate)]
        edges = rising_edges(beep)
        frequency = (len(edges) - 1) / ((edges[-1] - edges[0]) / rate)
        self.assertAlmostEqual(frequency, TIMER_HZ / BEEP_DIVISOR, delta=1.0)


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


def starts_at(row, text):
    """The 1-based column where `text` starts on the row, 0 if it is not there."""
    return row.find(text) + 1


class TerminalScreensTest(unittest.TestCase):
    """One run in a real terminal: the three pages, the dialogue, the closing screen."""

    def assertColours(self, cells, fg, bg, what):
        self.assertEqual({cell.bg for row in cells for cell in row}, {bg}, what)
        self.assertEqual({cell.fg for row in cells for cell in row if cell.char != " "}, {fg}, what)

    def test_pages_then_dialogue_then_closing_screen(self):
        # The closing screen stays readable once the run has ended; standard error goes to a
        # file, so that the line saying where the report went does not scroll it.
        term = TerminalSession(self, alternate_screen=False, before="exec 2>stderr.txt")
        self.addCleanup(term.close)
        term.wait_for_row(3, "Type [0] To continue with the program?")
        term.type("1")
        term.press("Enter")

        page = term.wait_for(lambda rows: rows[11] == "Press [CTRL BREAK] to Exit", "page one")
        self.assertEqual(starts_at(page[0], "Kestavon Machine & Tool Co. INC."), 17)
        for row, column in ((1, 25), (2, 33), (3, 41), (4, 49)):
            self.assertEqual(len(page[row]) - len(page[row].lstrip()) + 1, column, page[row])

        page = term.wait_for(lambda rows: rows[21] == "6.    RPM.", "page two")
        long_line = "      With that information the operator can produce an output that consists"
        self.assertEqual(page[13], long_line)
        self.assertEqual(page[14], "      of...")

        page = term.wait_for(lambda rows: "I hope it works" in rows[10], "page three", 20)
        self.assertEqual(starts_at(page[9], "Thanks for using TOOLRATE.EXE"), 29)

        self.assertColours(term.cells(), GREY, BLACK, "page three, light grey on black")

        term.wait_for(lambda rows: "Machine RPM Range 0-6000" in rows[3], "the dialogue", 20)
        self.assertColours(term.cells(), GREY, BLUE, "the dialogue, light grey on blue")

        for reply in ("1", "STEEL", "out.txt", "80", "0.125", "0.002"):
            term.type(reply)
            term.press("Enter")
        term.wait_for(lambda rows: any("to Quit" in row for row in rows), "the last question")
        term.type("0")
        term.press("Enter")
        self.assertEqual(term.wait_for_exit(), 0)

        # The closing screen as the run left it; the terminal's own restore has since taken
        # row 25 for the cursor it gives back.
        closing = term.cells()[:24]
        self.assertColours(closing, RED, GREY, "the closing screen, red on light grey")
        texts = term.rows()
        self.assertEqual(texts[6], "                     Programmed by Dana Eld Porter 9/90")
        self.assertEqual([i for i, text in enumerate(texts) if text], [6])

        report = (term.workdir / "OUT.TXT").read_bytes()
        self.assertEqual(report.count(b"\r\n"), 12, report)  # four header lines, eight rows
        self.assertTrue(report.endswith(b"  4.9\r\n"), report)


if __name__ == "__main__":
    unittest.main()
