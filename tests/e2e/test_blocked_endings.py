"""The built program where something from outside stops answering or runs out: a transcript
or a report whose reader stopped, a terminal that takes no more output, a print service that
accepts and never answers, a limit on threads or on the file size, a transcript that cannot be
written, a report removed before a break or a signal, and report names that already name a
device. Each case says how the run ended, how long the ending took, and what the report holds.

Deadlines here are bounds on how long a stuck run may hold an ending signal (about a second),
with room for a loaded machine; they measure no speed."""

import os
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import termios
import threading
import time
import unittest
from pathlib import Path

from test_report_file import FIRST_RANGE, HEADER

BINARY = os.environ["TOOLRATE_BINARY"]
SANITIZED = b"__asan_init" in Path(BINARY).read_bytes()
RUN_TIMEOUT = 60  # seconds
# A run that a signal ends must be gone within a second of it; the rest is the machine's.
ENDING_SECONDS = 3
MATERIAL = "4140 STEEL DRILL"
# About 160,000 rows: far more than any pipe, FIFO or terminal holds unread.
LARGE_TABLE = ("5000", "0.002", "0")
SMALL_TABLE = ("0.125", "0.002", "0")


def replies(name, *rest, material=MATERIAL):
    return "".join(line + "\n" for line in ["0", "1", material, name, "80", *rest]).encode()


def full_report(workdir, table):
    """The report that `table` gives when nothing goes wrong."""
    run = subprocess.run([BINARY], input=replies("whole.txt", *table), cwd=workdir,
                         capture_output=True, timeout=RUN_TIMEOUT)
    assert run.returncode == 0, run.stderr
    return (Path(workdir) / "WHOLE.TXT").read_bytes()


def blocked_in_write(pid):
    """Whether the dialogue's thread waits in the kernel for room to write: in the write
    itself, or polling for room."""
    try:
        waits_in = Path(f"/proc/{pid}/task/{pid}/wchan").read_text()
    except OSError:
        return False
    return any(word in waits_in for word in ("pipe_write", "tty_write", "wait_woken", "poll"))


def waits_in_poll(pid):
    """Whether the dialogue's thread waits in the kernel for a descriptor to be ready."""
    try:
        return "poll" in Path(f"/proc/{pid}/task/{pid}/wchan").read_text()
    except OSError:
        return False


def wait_until(condition, seconds=10):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


def stop_if_running(program):
    """Kills a run that a failed test left behind."""
    if program.poll() is None:
        program.kill()
        program.wait()


def end_with(program, signum):
    """Sends `signum`; the exit status and the seconds the run took to end."""
    sent = time.monotonic()
    program.send_signal(signum)
    status = program.wait(timeout=RUN_TIMEOUT)
    return status, time.monotonic() - sent


class BlockedEndingTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-blocked-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)

    def test_a_transcript_whose_reader_stopped_ends_on_each_ending_signal(self):
        # The report goes to the screen, so that the transcript is the long table.
        for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT,
                       signal.SIGUSR1, signal.SIGPIPE):
            with self.subTest(signal.Signals(signum).name):
                reader, writer = os.pipe()
                program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=writer,
                                           stderr=subprocess.PIPE, cwd=self.workdir)
                self.addCleanup(stop_if_running, program)
                os.close(writer)
                self.addCleanup(os.close, reader)
                program.stdin.write(replies("SCRN:", *LARGE_TABLE))
                program.stdin.close()
                self.assertTrue(wait_until(lambda: blocked_in_write(program.pid)))
                status, seconds = end_with(program, signum)
                program.stderr.close()
                self.assertEqual(status, 128 + signum)
                self.assertLess(seconds, ENDING_SECONDS)

    def test_a_report_fifo_whose_reader_stopped_ends_on_sigterm_with_what_was_written(self):
        fifo = self.workdir / "blk"
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, cwd=self.workdir)
        self.addCleanup(stop_if_running, program)
        program.stdin.write(replies(str(fifo), *LARGE_TABLE))
        program.stdin.close()
        self.assertTrue(wait_until(lambda: blocked_in_write(program.pid)))
        status, seconds = end_with(program, signal.SIGTERM)
        program.stderr.close()
        self.assertEqual(status, 128 + signal.SIGTERM)
        self.assertLess(seconds, ENDING_SECONDS)
        held = b""
        while chunk := os.read(reader, 65536):
            held += chunk
        self.assertGreater(len(held), len(HEADER))
        self.assertEqual(held, full_report(self.workdir, LARGE_TABLE)[:len(held)])
        self.assertFalse((self.workdir / "BLK").exists(), "the FIFO's name was upper-cased")

    def test_a_terminal_that_takes_no_more_output_ends_on_sigterm(self):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        found = termios.tcgetattr(slave)
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        program = subprocess.Popen([BINARY], stdin=slave, stdout=slave, stderr=slave,
                                   cwd=self.workdir, env=env, start_new_session=True)
        self.addCleanup(stop_if_running, program)
        # Typed ahead; nobody reads the terminal's output from here on.
        os.write(master, b"0\r1\r" + MATERIAL.encode() + b"\rSCRN:\r5000\r0.002\r0\r")
        self.assertTrue(wait_until(lambda: blocked_in_write(program.pid)))
        status, seconds = end_with(program, signal.SIGTERM)
        self.assertEqual(status, 128 + signal.SIGTERM)
        self.assertLess(seconds, 1 + ENDING_SECONDS)
        self.assertEqual(termios.tcgetattr(slave), found, "the terminal's modes stayed raw")
        os.close(slave)

    def test_a_break_signal_ends_the_run_in_a_pause_or_a_long_table(self):
        # Held in the 13.5 s pause of the second information page, seen on the transcript;
        # or in a range that cannot end, whose rows the report shows arriving.
        def in_pause(program):
            program.stdin.write(b"1\n")
            program.stdin.flush()
            shown = b""
            while b"speed and feed calculator" not in shown:
                chunk = program.stdout.read1(4096)
                self.assertTrue(chunk, "the transcript ended before the second page")
                shown += chunk

        def in_table(program):
            report = self.workdir / "ENDLESS.TXT"
            report.unlink(missing_ok=True)
            program.stdin.write(replies(report.name, "600000", "0.002"))
            program.stdin.flush()
            self.assertTrue(wait_until(
                lambda: report.exists() and report.stat().st_size > len(HEADER)))

        for signum in (signal.SIGINT, signal.SIGQUIT):
            for where, hold in (("a page's pause", in_pause), ("a long table", in_table)):
                with self.subTest(f"{signal.Signals(signum).name} in {where}"):
                    program = subprocess.Popen([BINARY], stdin=subprocess.PIPE,
                                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                               cwd=self.workdir)
                    self.addCleanup(stop_if_running, program)
                    hold(program)
                    status, seconds = end_with(program, signum)
                    for stream in (program.stdin, program.stdout, program.stderr):
                        stream.close()
                    self.assertEqual(status, 128 + signum)
                    self.assertLess(seconds, ENDING_SECONDS)

    def test_removed_report_is_error_53_over_a_break_or_a_signal(self):
        cases = [(signal.SIGINT, "a break from outside"), (signal.SIGQUIT, "a break"),
                 (signal.SIGTERM, "SIGTERM"), (signal.SIGHUP, "SIGHUP")]
        for signum, what in cases:
            with self.subTest(what):
                program = subprocess.Popen([BINARY], stdin=subprocess.PIPE,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                           cwd=self.workdir)
                self.addCleanup(stop_if_running, program)
                # The rows of one range are written, and the run waits at the next question.
                program.stdin.write(replies("removed.txt", "0.125", "0.002"))
                program.stdin.flush()
                report = self.workdir / "REMOVED.TXT"
                self.assertTrue(wait_until(
                    lambda: report.exists() and report.stat().st_size >= len(HEADER + FIRST_RANGE)))
                report.unlink()
                program.send_signal(signum)
                _, stderr = program.communicate(timeout=RUN_TIMEOUT)
                program.stdin.close()
                self.assertEqual(program.returncode, 53, stderr)
                self.assertIn(b"REMOVED.TXT: No such file or directory (error 53", stderr)

    def test_a_transcript_that_cannot_be_written_is_said_and_is_status_1(self):
        with open("/dev/full", "wb") as full:
            run = subprocess.run([BINARY], input=replies("kept.txt", *SMALL_TABLE), stdout=full,
                                 stderr=subprocess.PIPE, cwd=self.workdir, timeout=RUN_TIMEOUT)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, b"toolrate: standard output: No space left on device\n")
        self.assertEqual((self.workdir / "KEPT.TXT").read_bytes(), HEADER + FIRST_RANGE)

    def test_a_report_past_the_file_size_limit_is_error_61(self):
        # A limit where a write ends, so that the next write starts past it, and one that a
        # write straddles.
        whole = full_report(self.workdir, LARGE_TABLE)
        for limit in (len(HEADER), 1024):
            with self.subTest(limit=limit):
                run = subprocess.run(["prlimit", f"--fsize={limit}", BINARY],
                                     input=replies("big.txt", *LARGE_TABLE),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     cwd=self.workdir, timeout=RUN_TIMEOUT)
                self.assertEqual(run.returncode, 61, run.stderr)
                self.assertIn(b"(error 61 at 208)", run.stderr)
                self.assertEqual((self.workdir / "BIG.TXT").read_bytes(), whole[:limit])

    @unittest.skipUnless(os.geteuid() == 0, "taking another user's identity needs root")
    @unittest.skipUnless(shutil.which("setpriv") and shutil.which("prlimit"),
                         "setpriv or prlimit (util-linux) is not installed")
    @unittest.skipIf(SANITIZED, "the sanitizers need threads and address space of their own")
    def test_no_thread_to_spare_is_no_abort(self):
        os.chmod(self.workdir, 0o777)
        # A copy that the unprivileged user can reach, wherever the build tree lies (a
        # package build's is in a folder of root's own).
        program = shutil.copy2(BINARY, self.workdir / "toolrate")
        # Room for the program alone, then for the tone player but not the sound card's
        # thread, then too little memory for a thread's stack. The beeps in the material
        # queue tones, as the closing screen does.
        for limit in ("--nproc=1", "--nproc=2", "--as=16777216"):
            with self.subTest(limit):
                run = subprocess.run(["setpriv", "--reuid", "65534", "--regid", "65534",
                                      "--clear-groups", "prlimit", limit, program],
                                     input=replies("kept.txt", *SMALL_TABLE,
                                                   material="\a\aSTEEL"),
                                     capture_output=True, cwd=self.workdir, timeout=RUN_TIMEOUT)
                self.assertNotIn(b"terminate called", run.stderr)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual((self.workdir / "KEPT.TXT").read_bytes().count(b"\r\n"), 4 + 8)


class DeviceNameTest(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-devices-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)

    def run_with_report(self, name):
        return subprocess.run([BINARY], input=replies(name, *SMALL_TABLE),
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              cwd=self.workdir, timeout=RUN_TIMEOUT)

    @unittest.skipUnless(os.geteuid() == 0, "making a device node needs root")
    def test_a_device_node_is_used_as_typed(self):
        os.mknod(self.workdir / "null", 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        run = self.run_with_report(str(self.workdir / "null"))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(p.name for p in self.workdir.iterdir()), ["null"])

    def test_a_fifo_is_used_as_typed_and_carries_the_report(self):
        fifo = self.workdir / "fifo"
        os.mkfifo(fifo)
        received = []
        reader = threading.Thread(target=lambda: received.append(fifo.read_bytes()))
        reader.start()
        run = self.run_with_report(str(fifo))
        reader.join(RUN_TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(received, [HEADER + FIRST_RANGE])
        self.assertFalse((self.workdir / "FIFO").exists())

    def test_an_ordinary_name_is_still_upper_cased(self):
        run = self.run_with_report("plain.txt")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(p.name for p in self.workdir.iterdir()), ["PLAIN.TXT"])


class SilentPrintServiceTest(unittest.TestCase):
    """A listener that accepts and never answers stands for the print service."""

    def setUp(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.addCleanup(self.listener.close)
        self.accepted = []
        threading.Thread(target=self.accept_all, daemon=True).start()
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-silent-")
        self.addCleanup(self._dir.cleanup)
        port = self.listener.getsockname()[1]
        self.env = dict(os.environ, CUPS_SERVER=f"127.0.0.1:{port}", HOME=self._dir.name)
        for name in ("LPDEST", "PRINTER"):
            self.env.pop(name, None)

    def accept_all(self):
        try:
            while True:
                self.accepted.append(self.listener.accept()[0])
        except OSError:
            pass

    def start(self, name):
        program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=self.env, cwd=self._dir.name)
        self.addCleanup(stop_if_running, program)
        return program

    def test_no_answer_is_error_24_within_fifteen_seconds(self):
        for name in ("LPT2:", "LPT1:"):
            with self.subTest(name):
                started = time.monotonic()
                program = self.start(name)
                _, stderr = program.communicate(replies(name, *SMALL_TABLE), timeout=RUN_TIMEOUT)
                self.assertEqual(program.returncode, 24, stderr)
                self.assertLess(time.monotonic() - started, 15 + ENDING_SECONDS)

    def test_sigterm_ends_the_wait_for_the_service(self):
        program = self.start("LPT2:")
        program.stdin.write(replies("LPT2:", *SMALL_TABLE))
        program.stdin.flush()
        self.assertTrue(wait_until(lambda: self.accepted))
        # Connected, the run waits for an answer that never comes.
        self.assertTrue(wait_until(lambda: waits_in_poll(program.pid)))
        status, seconds = end_with(program, signal.SIGTERM)
        program.stdin.close()
        program.stderr.close()
        self.assertEqual(status, 128 + signal.SIGTERM)
        self.assertLess(seconds, ENDING_SECONDS)


if __name__ == "__main__":
    unittest.main()
