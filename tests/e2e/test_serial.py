"""The report sent to COM1: and COM2: by the built program, driven through a pipe. The
program runs in a private mount namespace whose /dev holds a pseudo-terminal where the
machine's serial line would be, so the test reads at the other end what went out and the
settings the line was given; the machine's own ports are never touched."""

import fcntl
import os
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import unittest

from test_report_file import FIRST_RANGE, HEADER

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 60  # seconds; a run of a few ranges takes well under one
QUIET_SECONDS = 0.3  # the line is done when nothing more arrives for this long

# The program's header on a line whose column stays 0: the zone jump after the 33
# characters of line 3 is 14 spaces, not the 9 that reach column 42 in a file.
SERIAL_HEADER = HEADER.replace(b"FEED" + b" " * 14 + b"(SPD.", b"FEED" + b" " * 19 + b"(SPD.")

# Inside the new namespace: the old /dev moves aside, a fresh one holds only the null
# devices and the given lines (NAME=PATH, bound over /dev/NAME); then the program runs.
PRIVATE_DEV = r"""
set -e
old=$1; shift
mount --rbind /dev "$old"
mount -t tmpfs -o mode=755 toolrate-dev /dev
for node in null zero; do touch /dev/$node; mount --bind "$old/$node" /dev/$node; done
while [ "$1" != "--" ]; do
  node=/dev/${1%%=*} path=${1#*=}
  case $path in /dev/*) path=$old${path#/dev} ;; esac  # the old /dev is now there
  touch "$node"; mount --bind "$path" "$node"; shift
done
shift
exec "$@"
"""


def replies(name, *rest):
    # Quoted, because a text reply is otherwise cut at its first comma.
    lines = ["0", "1", "4140 STEEL DRILL", f'"{name}"', "80", *rest]
    return "".join(line + "\n" for line in lines).encode()


ONE_RANGE = ("0.125", "0.002", "0")


def why_unavailable():
    if os.geteuid() != 0:
        return "a private /dev in a mount namespace needs root"
    if shutil.which("unshare") is None:
        return "unshare (util-linux) is not installed"
    with tempfile.TemporaryDirectory() as scratch:
        probe = subprocess.run(["unshare", "-m", "sh", "-c", PRIVATE_DEV, "sh", scratch,
                                "--", "true"], capture_output=True, timeout=RUN_TIMEOUT)
    if probe.returncode != 0:
        return "no private mount namespace here: " + probe.stderr.decode(errors="replace")
    return None


class SerialTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reason = why_unavailable()
        if reason:
            raise unittest.SkipTest(reason)

    def setUp(self):
        # The test keeps a descriptor of the slave open, so that the line and its settings
        # outlive the program and can be read back.
        self.master, self.slave = os.openpty()
        self.addCleanup(os.close, self.master)
        self.addCleanup(os.close, self.slave)
        self.line = os.ttyname(self.slave)
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)

    def run_program(self, keys, lines):
        """Runs the program with /dev/NAME standing for each NAME=PATH of `lines`."""
        command = ["unshare", "-m", "sh", "-c", PRIVATE_DEV, "sh", self.scratch.name,
                   *(f"{name}={path}" for name, path in lines.items()), "--", BINARY]
        return subprocess.run(command, input=keys, capture_output=True, timeout=RUN_TIMEOUT)

    def run_watching_the_line(self, name, rest, lines, signal_then=None):
        """Runs the program with the report on `name`, and reads the line's settings while
        the run holds it: the replies after the report's name wait until the line has been
        set (or `signal_then` is sent instead). Returns the run and those settings."""
        command = ["unshare", "-m", "sh", "-c", PRIVATE_DEV, "sh", self.scratch.name,
                   *(f"{node}={path}" for node, path in lines.items()), "--", BINARY]
        found = termios.tcgetattr(self.slave)
        keys = replies(name, *rest)
        to_name = keys.index(b"\n", keys.index(name.encode())) + 1
        program = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        program.stdin.write(keys[:to_name])
        program.stdin.flush()
        deadline = time.monotonic() + RUN_TIMEOUT
        held = found
        while held == found and time.monotonic() < deadline and program.poll() is None:
            time.sleep(0.01)
            held = termios.tcgetattr(self.slave)
        if signal_then:
            program.send_signal(signal_then)
        out, err = program.communicate(b"" if signal_then else keys[to_name:],
                                       timeout=RUN_TIMEOUT)
        return subprocess.CompletedProcess(command, program.returncode, out, err), held

    def received(self):
        data = b""
        while select.select([self.master], [], [], QUIET_SECONDS)[0]:
            chunk = os.read(self.master, 4096)
            if not chunk:
                break
            data += chunk
        return data

    def test_bytes_line_ends_and_settings_that_reach_the_line(self):
        cases = [
            ("COM1:9600,N,8,1,LF", "ttyS0", b"\r\n", termios.B9600, False),
            ("COM1:", "ttyS0", b"\r", termios.B300, True),
            ("com2:1200,n,8,,lf", "ttyS1", b"\r\n", termios.B1200, True),
        ]
        for name, node, line_end, speed, two_stop_bits in cases:
            with self.subTest(name=name):
                found = termios.tcgetattr(self.slave)
                result, held = self.run_watching_the_line(name, ONE_RANGE, {node: self.line})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.received(),
                                 (SERIAL_HEADER + FIRST_RANGE).replace(b"\r\n", line_end))
                _, oflag, cflag, _, ispeed, ospeed, _ = held
                self.assertEqual((ispeed, ospeed), (speed, speed))
                self.assertEqual(bool(cflag & termios.CSTOPB), two_stop_bits)
                self.assertFalse(oflag & termios.OPOST, "output processing changes the bytes")
                self.assertEqual(termios.tcgetattr(self.slave), found,
                                 "the line keeps the run's settings after it")

    def test_settings_are_put_back_however_the_run_ends(self):
        cases = [("the input ends", None, 1), ("SIGTERM", signal.SIGTERM, 143),
                 ("SIGINT", signal.SIGINT, 130)]
        for what, sent, status in cases:
            with self.subTest(what):
                found = termios.tcgetattr(self.slave)
                result, held = self.run_watching_the_line("COM1:9600,N,8,1", ("0.125",),
                                                          {"ttyS0": self.line}, sent)
                self.received()
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertNotEqual(held, found)
                self.assertEqual(termios.tcgetattr(self.slave), found)

    def test_failures_to_open_the_line(self):
        cases = [
            ("bad setting", "COM1:9600,X", {"ttyS0": self.line}, 64,
             rb"toolrate: COM1: bad name or setting \(error 64 at 112\)\n"),
            ("missing line", "COM1:", {}, 68,
             rb"toolrate: /\S*: No such file or directory \(error 68 at 112\)\n"),
            ("only the other line there", "COM2:", {"ttyS0": self.line}, 68,
             rb"toolrate: /\S*: No such file or directory \(error 68 at 112\)\n"),
        ]
        for what, name, lines, code, line in cases:
            with self.subTest(what):
                result = self.run_program(replies(name, *ONE_RANGE), lines)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertRegex(result.stderr, line)
        self.assertEqual(self.received(), b"")

    def test_line_held_by_another_process_is_55(self):
        holder = os.open(self.line, os.O_RDWR | os.O_NOCTTY)
        self.addCleanup(os.close, holder)
        fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
        result = self.run_program(replies("COM1:9600,N,8,1", *ONE_RANGE), {"ttyS0": self.line})
        self.assertEqual(result.returncode, 55, result.stderr)
        self.assertIn(b" (error 55 at 112)\n", result.stderr)
        self.assertEqual(self.received(), b"")


if __name__ == "__main__":
    unittest.main()
