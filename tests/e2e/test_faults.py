"""The built program under faults from outside: a file system that fills up in the middle of
the table, the report's directory removed while the run goes on, a wait for keys that fails,
SIGKILL at random moments of a large table, and SIGTERM and SIGHUP at random moments of the
dialogue, in a real terminal and on a pipe. Whatever happens, the report holds whole operations and the terminal's modes come
back as they were.

TOOLRATE_FAULT_SEED sets the seed of the random moments."""

import os
import random
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import report_form
from terminal_session import (CTRL_BACKSLASH, FIRST_PROMPT, MATERIAL_PROMPT, RPM_PROMPT,
                              TerminalSession)

BINARY = os.environ["TOOLRATE_BINARY"]
SANITIZED = b"__asan_init" in Path(BINARY).read_bytes()
SEED = int(os.environ.get("TOOLRATE_FAULT_SEED", "8"))
RUN_TIMEOUT = 60  # seconds

MATERIAL = "4140 STEEL DRILL"
FPM = "80"
# 1/64-inch rows up to 1 inch, then 1/32-inch rows: about 160,000 rows, 5.7 MB, written in
# around a second; every value fits its mask, so every row is four writes of 14, 10, 10, 2.
LARGE_TABLE = ("5000", "0.002")
ROW_WRITES = (14, 10, 10, 2)


def replies(*lines):
    return "".join(line + "\n" for line in lines).encode()


def table_replies(report_name, table=LARGE_TABLE):
    return replies("0", "1", MATERIAL, report_name, FPM, *table, "0")


def header_write_ends():
    """Where each write of the header ends: its texts, number, zone spaces and line ends, in
    the order the report layout writes them (an empty text is no write)."""
    free_fpm = " 80 "
    pieces = ["    ", MATERIAL, " " * 29 + "FPM = ", free_fpm, "\r\n", "\r\n",
              "         DIA.", "      SPEED", "     FEED", " " * 9,
              "     (SPD. = RPM      FD.= IPM)", "\r\n",
              "         _____", "     _____", "     _____", "\r\n"]
    ends, at = [], 0
    for piece in pieces:
        at += len(piece)
        ends.append(at)
    return ends


def write_ends(full_report):
    """Every offset of `full_report` at which a write of the report channel ends."""
    ends = [0] + header_write_ends()
    at = ends[-1]
    while at < len(full_report):
        for size in ROW_WRITES:
            at += size
            ends.append(at)
    assert at == len(full_report), "a row of the reference report is not four plain writes"
    return set(ends)


def complete_reference(workdir):
    """The report of the large table run to its end, and how long its table took."""
    started = time.monotonic()
    done = subprocess.run([BINARY], input=table_replies("full.txt"), cwd=workdir,
                          capture_output=True, timeout=RUN_TIMEOUT)
    elapsed = time.monotonic() - started
    assert done.returncode == 0, done.stderr
    # The closing screen's pause and tone take about 0.4 s of the run.
    return (Path(workdir) / "FULL.TXT").read_bytes(), max(0.2, elapsed - 0.4)


def wait_until(condition, what, program=None, seconds=RUN_TIMEOUT):
    deadline = time.monotonic() + seconds
    while not condition():
        if program is not None and program.poll() is not None:
            raise AssertionError(f"the run ended (status {program.returncode}) before {what}")
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {seconds} s for {what}")
        time.sleep(0.005)


def size_of(path):
    return path.stat().st_size if path.exists() else -1


class FaultTestCase(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-faults-")
        self.addCleanup(self._dir.cleanup)
        self.workdir = Path(self._dir.name)

    def start(self, keys=b"", cwd=None):
        program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, cwd=cwd or self.workdir)
        self.addCleanup(program.stderr.close)
        self.addCleanup(lambda: program.stdin.closed or program.stdin.close())
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        if keys:
            program.stdin.write(keys)
            program.stdin.flush()
        return program

    def finish(self, program, keys=b""):
        program.stdin.write(keys)
        program.stdin.close()
        return program.wait(timeout=RUN_TIMEOUT)


class FileSystemFullTest(FaultTestCase):
    SIZE = 256 * 1024  # far less than the large table

    def mount_small_file_system(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs root")
        if shutil.which("mount") is None:
            self.skipTest("mount is not installed (Debian package mount)")
        mount_point = self.workdir / "small"
        mount_point.mkdir()
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={self.SIZE},mode=0777",
                               "toolrate-full", str(mount_point)], capture_output=True, text=True)
        if done.returncode != 0:
            self.skipTest(f"cannot mount a tmpfs here: {done.stderr.strip()}")
        self.addCleanup(subprocess.run, ["umount", "-l", str(mount_point)], capture_output=True)
        return mount_point

    def test_file_system_filling_up_mid_table_is_error_61_and_keeps_what_fitted(self):
        mount_point = self.mount_small_file_system()
        full, _ = complete_reference(self.workdir)
        program = self.start(table_replies(str(mount_point / "r.txt")))
        self.assertEqual(self.finish(program), 61)
        self.assertIn(b" (error 61 at ", program.stderr.read())
        content = (mount_point / "R.TXT").read_bytes()
        self.assertGreater(len(content), len(full) // 100)
        self.assertTrue(full.startswith(content), "the file is not the start of the report")
        # Every byte that fitted is there: the failing write filled the file system to the end.
        self.assertEqual(os.statvfs(mount_point).f_bavail, 0)


class ReportDirectoryRemovedTest(FaultTestCase):
    def test_directory_removed_after_the_report_is_created(self):
        # The open report outlives its name on Linux: the run goes on to its end, where the
        # lost report is error 53 at the closing step, and nothing is made again where the
        # directory was.
        directory = self.workdir / "reports"
        directory.mkdir()
        report = directory / "R.TXT"
        program = self.start(replies("0", "1", MATERIAL, str(directory / "r.txt"), FPM))
        wait_until(lambda: size_of(report) >= header_write_ends()[-1], "the header", program)
        shutil.rmtree(directory)
        status = self.finish(program, replies("0.125", "0.002", "1", "0.25", "0.004", "0"))
        self.assertEqual(status, 53)
        self.assertIn(b" (error 53 at 405)\n", program.stderr.read())
        self.assertFalse(directory.exists())
        self.assertEqual(os.listdir(self.workdir), [])

    def test_working_directory_removed_before_the_name_is_given(self):
        directory = self.workdir / "gone"
        directory.mkdir()
        program = self.start(replies("0", "1", MATERIAL), cwd=directory)
        directory.rmdir()
        status = self.finish(program, replies("r.txt", FPM, "0.125", "0.002", "0"))
        self.assertEqual(status, 76)
        self.assertIn(b" (error 76 at ", program.stderr.read())
        self.assertEqual(os.listdir(self.workdir), [])


class FailedWaitTest(FaultTestCase):
    def test_a_wait_for_keys_that_fails_ends_the_run_with_error_51(self):
        """Every poll of the run fails (strace's fault injection) while a question waits for
        keys that have not come: the run ends by itself with error 51 and says why, rather
        than looking for keys for ever."""
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        # A sanitizer's leak check cannot run under strace's ptrace.
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        program = subprocess.Popen(
            ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=poll,ppoll",
             "-e", "inject=poll,ppoll:error=ENOMEM", BINARY],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            cwd=self.workdir, env=dict(os.environ, ASAN_OPTIONS=asan))
        self.addCleanup(program.stdin.close)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        self.addCleanup(program.stderr.close)
        try:
            program.wait(timeout=RUN_TIMEOUT)  # standard input stays open, with nothing typed
        except subprocess.TimeoutExpired:
            self.fail("the question went on waiting after its wait failed")
        self.assertEqual(program.returncode, 51)
        self.assertRegex(program.stderr.read(), rb"^toolrate: Cannot allocate memory \(error 51 at \d+\)\n$")


class FailedRestoreTest(unittest.TestCase):
    """The terminal refuses its modes back at the end of a run (strace's fault injection on
    the last ioctls): the run says so on standard error and a break that would end with 0
    ends with 1, at the full screen and in the line mode of TERM=dumb."""

    def run_in_terminal(self, term_type, inject_from=None):
        """A run ended by the break key at the first question, under strace; the trace's
        ioctls, the exit status and the screen after it."""
        trace = ["-e", f"inject=ioctl:error=EIO:when={inject_from}+"] if inject_from else []
        folder = Path(tempfile.mkdtemp(prefix="toolrate-restore-"))
        self.addCleanup(shutil.rmtree, folder)
        wrapper = folder / "traced"
        command = ["strace", "-f", "-qq", "-o", str(folder / "trace"), "-e", "trace=ioctl",
                   *trace, BINARY]
        wrapper.write_text("#!/bin/sh\nexec " + " ".join(command) + "\n")
        wrapper.chmod(0o755)
        asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        term = TerminalSession(self, binary=wrapper, term=term_type,
                               env={"ASAN_OPTIONS": asan})
        self.addCleanup(term.close)
        term.wait_for(lambda rows: any(row.startswith(FIRST_PROMPT) for row in rows),
                      "the first question")
        term.send_bytes(CTRL_BACKSLASH)
        status = term.wait_for_exit()
        ioctls = [line for line in (folder / "trace").read_text().splitlines()
                  if " ioctl(" in line]
        return ioctls, status, term.rows()

    def test_a_refused_restore_is_said_and_is_status_1(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        for term_type in ("xterm-256color", "dumb"):
            with self.subTest(term_type):
                ioctls, status, _ = self.run_in_terminal(term_type)
                self.assertEqual(status, 0)
                # From the discard of the input that goes with the run, just before the last
                # restore, every ioctl fails.
                last_flush = max(n for n, line in enumerate(ioctls, 1) if "TCFLSH" in line)
                _, status, rows = self.run_in_terminal(term_type, inject_from=last_flush)
                self.assertEqual(status, 1)
                self.assertIn("toolrate: the terminal's modes could not be put back "
                              "(Input/output error)", rows)


class FewDescriptorsTest(unittest.TestCase):
    """A terminal run with almost no file descriptors to spare (`ulimit -n`): it goes on at the
    terminal, and a report that finds none left is error 67; the keys are never taken for
    the end of input."""

    @unittest.skipIf(SANITIZED, "the sanitizers open descriptors of their own at start")
    def test_a_run_at_a_terminal_goes_on_or_ends_with_error_67(self):
        questions = [(FIRST_PROMPT, "0"), (RPM_PROMPT, "1"), (MATERIAL_PROMPT, "STEEL"),
                     ("Enter the Name of the Output File?", "r.txt")]
        for limit in (5, 6):
            for term_type in ("xterm-256color", "dumb"):
                with self.subTest(limit=limit, term=term_type):
                    term = TerminalSession(self, before=f"ulimit -S -n {limit}", term=term_type)
                    self.addCleanup(term.close)
                    for question, reply in questions:
                        term.wait_for(lambda rows: any(row.startswith(question) for row in rows),
                                      question)
                        term.type(reply)
                        term.press("Enter")
                    rows = term.wait_for(lambda rows: (term.workdir / "status").exists() or any(
                        row.startswith("Enter the FPM") for row in rows), "the FPM or the end")
                    if (term.workdir / "status").exists():
                        self.assertEqual(term.wait_for_exit(), 67)
                        self.assertTrue(any("(error 67 at" in row for row in term.rows()))
                    else:
                        term.send_bytes(CTRL_BACKSLASH)
                        self.assertEqual(term.wait_for_exit(), 0, "\n".join(rows))


class KilledMidTableTest(FaultTestCase):
    """The table is written straight through, one write per text and per line end, so a kill
    leaves the file at the end of some write, or where the kernel cut one write at a page
    boundary: never elsewhere in the middle of a field."""

    TRIALS = 12

    def test_sigkill_at_random_moments_leaves_whole_writes(self):
        full, table_seconds = complete_reference(self.workdir)
        ends = write_ends(full)
        rng = random.Random(SEED)
        report = self.workdir / "R.TXT"
        for trial in range(self.TRIALS):
            delay = rng.uniform(0, 0.9 * table_seconds)
            with self.subTest(trial=trial, delay=round(delay, 3)):
                report.unlink(missing_ok=True)
                program = self.start(table_replies("r.txt"))
                wait_until(lambda: size_of(report) > 0, "the report's first bytes", program)
                time.sleep(delay)
                program.kill()
                status = program.wait(timeout=RUN_TIMEOUT)
                content = report.read_bytes()
                if status == 0:  # on a loaded machine the table may finish before the kill
                    self.assertEqual(content, full, "a finished run left a different report")
                    continue
                self.assertEqual(status, -signal.SIGKILL)
                self.assertTrue(full.startswith(content), "the file is not the start of the report")
                # A fatal signal may cut one write(2) short, but only at a page boundary.
                at_page = len(content) % report_form.PAGE_SIZE == 0
                self.assertTrue(len(content) in ends or at_page,
                                f"cut inside a write: ...{content[-40:]!r}")


class TerminatedMidTableTest(FaultTestCase):
    """SIGTERM and SIGHUP are acted on between rows: the report ends with a whole row."""

    TRIALS = 8

    def test_terminating_signals_at_random_moments_leave_whole_rows(self):
        full, table_seconds = complete_reference(self.workdir)
        rng = random.Random(SEED + 1)
        report = self.workdir / "R.TXT"
        for trial in range(self.TRIALS):
            signum = (signal.SIGTERM, signal.SIGHUP)[trial % 2]
            delay = rng.uniform(0, 0.9 * table_seconds)
            with self.subTest(trial=trial, signal=signal.Signals(signum).name,
                              delay=round(delay, 3)):
                report.unlink(missing_ok=True)
                program = self.start(table_replies("r.txt"))
                wait_until(lambda: size_of(report) > 0, "the report's first bytes", program)
                time.sleep(delay)
                program.send_signal(signum)
                status = program.wait(timeout=RUN_TIMEOUT)
                content = report.read_bytes()
                # On a busy machine the table may be done first; once the end of the run has
                # begun, a signal changes nothing.
                self.assertIn(status, (128 + signum, 0) if content == full else (128 + signum,))
                self.assertTrue(full.startswith(content), "the file is not the start of the report")
                self.assertEqual(report_form.report_problems(content), [])


# Runs the program as a child and records its pid and its raw status: a shell's $? is 143
# both for an exit with status 143 and for a death by SIGTERM, and only the first is right.
RECORDING_WRAPPER = """\
import subprocess, sys
program = subprocess.Popen([{binary!r}])
with open("program.pid", "w") as pid:
    pid.write(str(program.pid))
status = program.wait()
with open("raw-status", "w") as raw:
    raw.write(str(status))
sys.exit(status if status >= 0 else 128 - status)
"""

DIALOGUE = ["0", "1", MATERIAL, "r.txt", FPM, "0.5", "0.002", "1", "1.5", "0.004", "0"]
FIRST_PROMPT = "Type [0] To continue with the program?"


class SignalledDialogueTest(unittest.TestCase):
    """SIGTERM or SIGHUP at a random moment of a dialogue typed in a real terminal."""

    TRIALS = 6

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-signalled-")
        self.addCleanup(self._dir.cleanup)
        self.wrapper = Path(self._dir.name) / "recording-wrapper"
        self.wrapper.write_text("#!" + shutil.which("python3") + "\n" +
                                RECORDING_WRAPPER.format(binary=BINARY))
        self.wrapper.chmod(0o755)

    def start(self):
        term = TerminalSession(self, binary=str(self.wrapper))
        self.addCleanup(term.close)
        term.wait_for_row(3, FIRST_PROMPT)
        return term

    def signal_program(self, term, signum):
        os.kill(int((term.workdir / "program.pid").read_text()), signum)

    def type_part_of_dialogue(self, term, rng, keys, replies_list):
        """Types the dialogue's keys up to a random point, at a person's uneven pace."""
        typed = 0
        for reply in replies_list:
            for ch in reply:
                if typed == keys:
                    return
                term.type(ch)
                typed += 1
                time.sleep(rng.uniform(0, 0.02))
            if typed == keys:
                return
            term.press("Enter")
            typed += 1
            time.sleep(rng.uniform(0, 0.05))

    def assert_ended_by(self, term, signum):
        status = term.wait_for_exit()
        self.assertEqual(int((term.workdir / "raw-status").read_text()), 128 + signum,
                         "the program did not end through its own way out")
        self.assertEqual(status, 128 + signum)
        before, after = term.modes()
        self.assertEqual(after, before, "the terminal's modes differ after the run")
        self.assertNotIn(FIRST_PROMPT, "\n".join(term.rows()),
                         "the shell's screen did not come back")
        report = term.workdir / "R.TXT"
        if report.exists():
            self.assertEqual(report_form.report_problems(report.read_bytes()), [])

    def test_signal_at_a_random_moment_of_the_dialogue(self):
        rng = random.Random(SEED + 2)
        # The last Enter is left out: after it the run may end normally before the signal.
        total_keys = sum(len(reply) + 1 for reply in DIALOGUE) - 1
        for trial in range(self.TRIALS):
            signum = (signal.SIGTERM, signal.SIGHUP)[trial % 2]
            keys = rng.randint(0, total_keys - 1)
            with self.subTest(trial=trial, signal=signal.Signals(signum).name, keys=keys):
                term = self.start()
                self.type_part_of_dialogue(term, rng, keys, DIALOGUE)
                time.sleep(rng.uniform(0, 0.1))
                self.signal_program(term, signum)
                self.assert_ended_by(term, signum)

    def test_signal_during_an_information_page(self):
        rng = random.Random(SEED + 3)
        term = self.start()
        term.type("1")
        term.press("Enter")
        term.wait_for_row(12, "Press [CTRL BREAK] to Exit")
        time.sleep(rng.uniform(0, 2.5))  # the first page stands for 3 s
        self.signal_program(term, signal.SIGTERM)
        self.assert_ended_by(term, signal.SIGTERM)


if __name__ == "__main__":
    unittest.main()
