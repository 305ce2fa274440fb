"""The report printed through LPT1:-LPT3: by the built program, driven through a pipe, on a
print server that the test starts privately: the bytes each job carries, the printer's
80-character line, a run that ends early, a queue with a driver that makes pages of the text,
the request id and the causes of a failure on standard error, and the failures, each at the
first byte the report sends or at its close (no server, no destination, a queue that refuses,
a server that dies mid-job or before the job is complete, a server that stops answering)."""

import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest
from pathlib import Path

from private_cups import PrivateCups, why_no_driver, why_unavailable
from test_report_file import FIRST_RANGE, HEADER, SECOND_RANGE

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 60  # seconds; a run of a few ranges takes well under one
FPM_QUESTION = b"Enter the FPM You Wish to Use? 80"


def replies(name, *rest, material="4140 STEEL DRILL"):
    """The replies up to the FPM with the report going to `name`, then `rest`."""
    lines = ["0", "1", material, name, "80", *rest]
    return "".join(line + "\n" for line in lines).encode()


def run_program(keys, env):
    return subprocess.run([BINARY], input=keys, env=env, capture_output=True,
                          timeout=RUN_TIMEOUT)


def run_with_standard_error_on_a_terminal(keys, env):
    """The exit status and what reached standard error, a terminal here (standard input and
    output stay pipes): the lines meant for a person."""
    leader, follower = os.openpty()
    try:
        result = subprocess.run([BINARY], input=keys, env=env, stdout=subprocess.DEVNULL,
                                stderr=follower, timeout=RUN_TIMEOUT)
        os.close(follower)
        follower = None
        written = b""
        while True:
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # every writer has closed the terminal
                break
            if not chunk:
                break
            written += chunk
        return result.returncode, written.replace(b"\r\n", b"\n")
    finally:
        os.close(leader)
        if follower is not None:
            os.close(follower)


def wait_until_read(pipe):
    """Waits until the program has read everything written to `pipe`, its standard input."""
    deadline = time.monotonic() + RUN_TIMEOUT
    while struct.unpack("i", fcntl.ioctl(pipe, termios.FIONREAD, b"\0" * 4))[0] > 0:
        if time.monotonic() > deadline:
            raise AssertionError("the program never read its replies")
        time.sleep(0.01)


def wait_until_waiting(pid):
    """Waits until the program's main thread sleeps in the kernel (a poll, a read)."""
    deadline = time.monotonic() + RUN_TIMEOUT
    while Path(f"/proc/{pid}/task/{pid}/wchan").read_text() in ("0", ""):
        if time.monotonic() > deadline:
            raise AssertionError("the program never came to a wait")
        time.sleep(0.01)


class ServerTest(unittest.TestCase):
    QUEUES = {}

    @classmethod
    def setUpClass(cls):
        reason = why_unavailable()
        if reason:
            raise unittest.SkipTest(reason)
        cls.cups = PrivateCups(cls.QUEUES)
        cls.cups.start()
        cls.addClassCleanup(cls.cups.stop)

    def print_report(self, keys, status=0):
        result = run_program(keys, self.cups.env)
        self.assertEqual(result.returncode, status, result.stderr)
        return result


class DefaultDestinationTest(ServerTest):
    """No queue is named LPT1, so LPT1: prints on the default destination."""
    QUEUES = {"OFFICE": {"default": True}, "LPT2": {}, "LPT3": {"accepting": False}}

    def test_example_report_arrives_with_cr_lf_line_ends(self):
        self.print_report(replies("LPT1:", "0.125", "0.002", "1", "0.25", "0.004", "0"))
        self.assertEqual(self.cups.next_job("OFFICE"), HEADER + FIRST_RANGE + SECOND_RANGE)

    def test_long_material_text_is_broken_after_every_80_characters(self):
        material = b"ABCDEFGHIJ" * 20
        self.print_report(replies("LPT1:", "0.125", "0.002", "0", material=material.decode()))
        job = self.cups.next_job("OFFICE")
        # "    " and the text run on to the 80th character and break there; the 35 characters
        # of " ... FPM = " still fit the line (column 79), the number " 80 " does not.
        line_one = (b"    " + material[:76] + b"\r\n" + material[76:156] + b"\r\n" +
                    material[156:] + b" " * 29 + b"FPM = " + b"\r\n" + b" 80 \r\n")
        rest_of_header = HEADER[HEADER.index(b"\r\n") + 2:]
        self.assertEqual(job, line_one + rest_of_header + FIRST_RANGE)
        self.assertLessEqual(max(len(line) for line in job.split(b"\r\n")), 80)

    def test_run_ended_by_error_11_still_prints_the_header_and_rows(self):
        # A second range ending where the first ended divides by zero steps.
        result = self.print_report(replies("LPT1:", "0.125", "0.002", "1", "0.125", "0.004"),
                                   status=11)
        self.assertIn(b"toolrate: division by zero (error 11 at 203)\n", result.stderr)
        self.assertEqual(self.cups.next_job("OFFICE"), HEADER + FIRST_RANGE)

    def test_lpt2_prints_on_its_own_queue(self):
        self.print_report(replies("lpt2:", "0.125", "0.002", "0"))
        self.assertEqual(self.cups.next_job("LPT2"), HEADER + FIRST_RANGE)

    def test_queue_that_refuses_jobs_is_57(self):
        result = self.print_report(replies("LPT3:", "0.125", "0.002", "0"), status=57)
        self.assertIn(b" (error 57 at 115)\n", result.stderr)  # the header's first write


class NamedDestinationTest(ServerTest):
    """LPT1 is a queue of its own beside the default one; there is no LPT3."""
    QUEUES = {"LPT1": {}, "OFFICE": {"default": True}}

    def test_lpt1_prints_on_the_queue_named_lpt1(self):
        self.print_report(replies("LPT1:", "0.125", "0.002", "0"))
        self.assertEqual(self.cups.next_job("LPT1"), HEADER + FIRST_RANGE)

    def test_printer_without_a_destination_is_24(self):
        result = self.print_report(replies("LPT3:", "0.125", "0.002", "0"), status=24)
        self.assertIn(FPM_QUESTION, result.stdout)
        self.assertIn(b"Error 24  at pgm-ctr: 115", result.stdout)
        self.assertIn(b" (error 24 at 115)\n", result.stderr)


class DriverQueueTest(ServerTest):
    """The default destination is a PostScript PDF printer with its driver: the report goes in
    as text, so that the queue's filters make pages of it, and says which job it became."""
    QUEUES = {"PDF": {"driver": True, "default": True}}

    @classmethod
    def setUpClass(cls):
        reason = why_no_driver()
        if reason:
            raise unittest.SkipTest(reason)
        super().setUpClass()

    def test_report_goes_through_the_text_filter_and_names_its_job(self):
        status, errors = run_with_standard_error_on_a_terminal(
            replies("LPT1:", "0.125", "0.002", "0"), self.cups.env)
        self.assertEqual(status, 0, errors)
        found = re.fullmatch(rb"toolrate: LPT1: request id is PDF-(\d+)\n", errors)
        self.assertIsNotNone(found, errors)
        printed = self.cups.next_job("PDF")
        self.assertTrue(printed.startswith(b"%!PS"), printed[:80])
        filters = self.cups.filters_of_job(int(found.group(1)))
        self.assertEqual(filters[:1], ["texttopdf"], self.cups.log())


class CausesTest(ServerTest):
    """A failure to print names its cause on standard error; the screen keeps its code. No
    destination is the default one here."""
    QUEUES = {"OFFICE": {}, "LPT3": {"accepting": False}}

    def test_each_failure_names_its_cause(self):
        compiler = shutil.which("cc") or shutil.which("gcc")
        stand_in = tempfile.TemporaryDirectory(prefix="toolrate-nocups-")
        self.addCleanup(stand_in.cleanup)
        if compiler:  # a library of the right name without any of the print functions in it
            source = Path(stand_in.name) / "empty.c"
            source.write_text("int toolrate_stand_in;\n")
            subprocess.run([compiler, "-shared", "-fPIC", "-o",
                            str(Path(stand_in.name) / "libcups.so.2"), str(source)],
                           check=True, timeout=RUN_TIMEOUT)
        nowhere = "/nonexistent/toolrate-test/cups.sock"
        cases = [
            ("no printer of that name", "LPT2:", {}, 24, b"no printer named LPT2"),
            ("nor a default", "LPT1:", {}, 24, b"no printer named LPT1 and no default printer"),
            ("a queue that refuses", "LPT3:", {}, 57,
             b"the job was refused: .*not accepting jobs.*"),
            ("no print service", "LPT1:", {"CUPS_SERVER": nowhere}, 24,
             b"no print service answers at " + nowhere.encode()),
        ]
        if compiler:
            cases.append(("no print library", "LPT1:", {"LD_LIBRARY_PATH": stand_in.name}, 24,
                          b"the print service's library cannot be loaded"))
        for what, name, env, code, cause in cases:
            with self.subTest(what):
                result = run_program(replies(name, "0.125", "0.002", "0"),
                                     {**self.cups.env, **env})
                self.assertEqual(result.returncode, code, result.stderr)
                subject = name.rstrip(":").encode()
                self.assertRegex(result.stderr, b"^toolrate: " + subject + b": " + cause +
                                 f" \\(error {code} at 115\\)\n$".encode())
                self.assertIn(f"Error {code}  at pgm-ctr: 115".encode(), result.stdout)


class OpenJobTest(unittest.TestCase):
    """A job while the program still waits for replies."""

    def setUp(self):
        reason = why_unavailable()
        if reason:
            self.skipTest(reason)
        self.cups = PrivateCups({"LPT1": {}})
        self.cups.start()
        self.addCleanup(self.cups.stop)

    def start_program(self, keys):
        program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=self.cups.env)
        self.addCleanup(program.kill)
        program.stdin.write(keys)
        program.stdin.flush()
        return program

    def test_header_reaches_the_server_as_soon_as_it_is_written(self):
        program = self.start_program(replies("LPT1:"))
        self.cups.wait_for_document(HEADER)
        _, errors = program.communicate(b"0.125\n0.002\n0\n", timeout=RUN_TIMEOUT)
        self.assertEqual(program.returncode, 0, errors)
        self.assertEqual(self.cups.next_job("LPT1"), HEADER + FIRST_RANGE)

    def test_server_dying_mid_table_is_57_at_the_next_write(self):
        program = self.start_program(replies("LPT1:"))
        self.cups.wait_for_document(HEADER)
        self.cups.kill()
        _, errors = program.communicate(b"0.125\n0.002\n0\n", timeout=RUN_TIMEOUT)
        self.assertEqual(program.returncode, 57, errors)
        self.assertIn(b" (error 57 at 208)\n", errors)  # the first row's first write

    def test_server_dying_before_the_last_reply_is_57_at_the_close(self):
        # Every row reached the server, but the job it was making is gone.
        program = self.start_program(replies("LPT1:", "0.125", "0.002"))
        self.cups.wait_for_document(HEADER + FIRST_RANGE)
        self.cups.kill()
        _, errors = program.communicate(b"0\n", timeout=RUN_TIMEOUT)
        self.assertEqual(program.returncode, 57, errors)
        self.assertIn(b" (error 57 at 405)\n", errors)


    def test_server_that_stops_answering_is_57_at_the_close_within_seconds(self):
        program = self.start_program(replies("LPT1:", "0.125", "0.002"))
        self.cups.wait_for_document(HEADER + FIRST_RANGE)
        self.cups.freeze()
        started = time.monotonic()
        _, errors = program.communicate(b"0\n", timeout=RUN_TIMEOUT)
        self.assertEqual(program.returncode, 57, errors)
        self.assertIn(b" (error 57 at 405)\n", errors)
        self.assertLess(time.monotonic() - started, 30, "libcups' own minute, not our limit")

    def test_sigterm_while_the_server_does_not_answer_ends_the_run_with_143(self):
        program = self.start_program(replies("LPT1:", "0.125", "0.002"))
        self.cups.wait_for_document(HEADER + FIRST_RANGE)
        self.cups.freeze()
        program.stdin.write(b"0\n")
        program.stdin.flush()
        # The last reply taken, the closing step waits for the service's answer.
        wait_until_read(program.stdin)
        wait_until_waiting(program.pid)
        program.send_signal(signal.SIGTERM)
        self.assertEqual(program.wait(timeout=RUN_TIMEOUT), 128 + signal.SIGTERM)


class NoServerTest(unittest.TestCase):
    def test_no_print_server_is_24_at_the_first_byte(self):
        env = {**os.environ, "CUPS_SERVER": "/nonexistent/toolrate-test/cups.sock"}
        for name in ("LPT1:", "LPT2:", "LPT3:"):
            with self.subTest(name=name):
                result = run_program(replies(name, "0.125", "0.002", "0"), env)
                self.assertEqual(result.returncode, 24, result.stderr)
                # The FPM question is still asked; the header's first write fails. The error
                # report stands on the screen as the last line, and once more on standard
                # error after it.
                self.assertIn(FPM_QUESTION, result.stdout)
                self.assertTrue(result.stdout.rstrip().endswith(b"Error 24  at pgm-ctr: 115"),
                                result.stdout[-200:])
                self.assertIn(b" (error 24 at 115)\n", result.stderr)

    def test_print_library_that_cannot_be_loaded_is_24(self):
        # A library of the right name without any of the print functions in it.
        compiler = shutil.which("cc") or shutil.which("gcc")
        if compiler is None:
            self.skipTest("a C compiler (cc) is not installed: no stand-in library to build")
        with tempfile.TemporaryDirectory(prefix="toolrate-nocups-") as folder:
            source = Path(folder) / "empty.c"
            source.write_text("int toolrate_stand_in;\n")
            subprocess.run([compiler, "-shared", "-fPIC", "-o", str(Path(folder) / "libcups.so.2"),
                            str(source)], check=True, timeout=RUN_TIMEOUT)
            env = {**os.environ, "LD_LIBRARY_PATH": folder}
            result = run_program(replies("LPT1:", "0.125", "0.002", "0"), env)
        self.assertEqual(result.returncode, 24, result.stderr)
        self.assertIn(b" (error 24 at 115)\n", result.stderr)


if __name__ == "__main__":
    unittest.main()
