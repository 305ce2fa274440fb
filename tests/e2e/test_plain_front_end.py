"""The built program with its replies on a pipe: the plain transcript on standard output,
each line end style of the replies, UTF-8 and code page 437 replies, rows left by cursor
codes, and the end of input while a reply is awaited."""

import os
import select
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = os.environ["TOOLRATE_BINARY"]
RUN_TIMEOUT = 60  # seconds; an unattended run takes well under one

REPLIES = ["0", "1", "STEEL", "out.txt", "80", "0.125", "0.002", "0"]

TRANSCRIPT_START = [
    "Type [1] for Program Information and Help",
    "",
    "Type [0] To continue with the program? 0",
    "",
    "Machine RPM Range 0-4000 Type [1]",
    "",
    "Machine RPM Range 0-6000 Type [0]? 1",
    "",
    "Enter the Material Name and Machining Operation? STEEL",
    "",
    "Enter the Name of the Output File? out.txt",
    "",
    "Enter the FPM You Wish to Use? 80",
]


class PlainFrontEndTest(unittest.TestCase):
    def run_with(self, replies):
        workdir = tempfile.TemporaryDirectory(prefix="toolrate-plain-")
        self.addCleanup(workdir.cleanup)
        try:
            run = subprocess.run([BINARY], input=replies, capture_output=True, cwd=workdir.name,
                                 timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail(f"the run did not finish within {RUN_TIMEOUT} s")
        return run, Path(workdir.name)

    def test_unattended_run_writes_a_plain_transcript(self):
        reports = {}
        for name, line_end in [("LF", "\n"), ("CR LF", "\r\n"), ("CR", "\r")]:
            with self.subTest(name):
                run, workdir = self.run_with(line_end.join(REPLIES + [""]).encode())
                self.assertEqual(run.returncode, 0, f"stderr: {run.stderr!r}")
                self.assertEqual(run.stderr, b"")
                self.assertNotIn(b"\x1b", run.stdout, "no escape sequences in a transcript")
                lines = run.stdout.decode("utf-8").split("\n")
                self.assertEqual(lines[: len(TRANSCRIPT_START)], TRANSCRIPT_START)
                self.assertEqual([line for line in lines if line != line.rstrip()], [],
                                 "blanks at the ends of rows")
                self.assertIn("If You are Done Type [0] to Quit or [1] to cont.? 0", lines)
                reports[name] = (workdir / "OUT.TXT").read_bytes()
        self.assertEqual(len(set(reports.values())), 1, "the line ends changed the report")

    def test_a_program_on_the_pipes_sees_each_question_before_it_answers(self):
        # Each reply is sent only once its question has arrived; the transcript is the one of
        # a run given all its replies at once, byte for byte.
        whole, _ = self.run_with("\n".join(REPLIES + [""]).encode())
        workdir = tempfile.TemporaryDirectory(prefix="toolrate-plain-")
        self.addCleanup(workdir.cleanup)
        program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, cwd=workdir.name)
        self.addCleanup(lambda: program.poll() is None and program.kill())
        seen = b""
        for reply in REPLIES:
            asked = seen.count(b"?") + 1
            while seen.count(b"?") < asked:
                ready, _, _ = select.select([program.stdout], [], [], RUN_TIMEOUT)
                self.assertTrue(ready, f"no question before the reply {reply!r}: {seen!r}")
                chunk = os.read(program.stdout.fileno(), 4096)
                self.assertTrue(chunk, f"the transcript ended: {seen!r}")
                seen += chunk
            self.assertTrue(seen.endswith(b"?"), seen)
            program.stdin.write(reply.encode() + b"\n")
            program.stdin.flush()
        program.stdin.close()
        seen += program.stdout.read()
        self.assertEqual(program.wait(timeout=RUN_TIMEOUT), 0)
        self.assertEqual(seen, whole.stdout)

    def test_end_of_input_at_a_question_ends_the_run_with_status_1(self):
        run, workdir = self.run_with(b"0\n1\n")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(len(run.stderr.decode().splitlines()), 1, f"stderr: {run.stderr!r}")
        lines = run.stdout.decode("utf-8").splitlines()
        self.assertEqual(lines[-1], "Enter the Material Name and Machining Operation?",
                         "the question left waiting closes the transcript")

    def test_utf8_replies_reach_the_report_as_code_page_bytes_and_the_transcript_as_utf8(self):
        cases = [
            ("UTF-8", "STÄHL ½".encode()),
            ("code page 437 bytes", b"ST\x8eHL \xab"),
            ("a byte that is not UTF-8 among UTF-8", "STÄHL".encode() + b" \xab"),
        ]
        for name, material in cases:
            with self.subTest(name):
                replies = b"\n".join([b"0", b"1", material, b"out.txt", b"80", b".125", b".002",
                                      b"0", b""])
                run, workdir = self.run_with(replies)
                self.assertEqual(run.returncode, 0, f"stderr: {run.stderr!r}")
                report = (workdir / "OUT.TXT").read_bytes()
                self.assertTrue(report.startswith(b"    ST\x8eHL \xab "), report[:40])
                self.assertIn("Enter the Material Name and Machining Operation? STÄHL ½",
                              run.stdout.decode("utf-8").splitlines())

    def test_row_left_by_a_cursor_code_is_in_the_transcript(self):
        # The reply fills the material row to column 79; code 28 steps from column 80 to the
        # next row, where Z stands.
        run, _ = self.run_with(b"0\n0\n" + b"y" * 30 + b"\x1cZ\n")
        self.assertEqual(run.returncode, 1, "the input ends at the file name question")
        lines = run.stdout.decode("utf-8").splitlines()
        material = "Enter the Material Name and Machining Operation? " + "y" * 30
        self.assertIn(material, lines)
        self.assertEqual(lines[lines.index(material) + 1], "Z")

    def test_backspace_across_a_wrapped_reply_leaves_each_row_once(self):
        # 31 characters fill the material row to column 80; two Backspaces take the cursor
        # back up into it.
        cases = [
            ("back across the wrap", b"x" * 31 + b"\b\bX", "x" * 29 + "X", []),
            ("wrapped and kept", b"x" * 33, "x" * 31, ["xx"]),
        ]
        question = "Enter the Material Name and Machining Operation? "
        for name, reply, row, below in cases:
            with self.subTest(name):
                run, _ = self.run_with(b"0\n1\n" + reply + b"\nNULL:\n")
                lines = run.stdout.decode("utf-8").splitlines()
                rows = [line for line in lines if line.startswith(question)]
                self.assertEqual(rows, [question + row], run.stdout)
                at = lines.index(question + row)
                self.assertEqual(lines[at + 1:at + 2 + len(below)], below + [""])

    def test_reader_that_stops_early_leaves_the_run_to_finish(self):
        workdir = tempfile.TemporaryDirectory(prefix="toolrate-plain-")
        self.addCleanup(workdir.cleanup)
        # The transcript's reader is gone before the first question is written.
        reader, writer = os.pipe()
        os.close(reader)
        try:
            run = subprocess.run([BINARY], input="\n".join(REPLIES + [""]).encode(),
                                 stdout=writer, stderr=subprocess.PIPE, cwd=workdir.name,
                                 timeout=RUN_TIMEOUT)
        finally:
            os.close(writer)
        # The report is whole; the lost transcript is said once, and is no success.
        self.assertEqual(run.stderr, b"toolrate: standard output: Broken pipe\n")
        self.assertEqual(run.returncode, 1)
        report = (Path(workdir.name) / "OUT.TXT").read_bytes()
        self.assertEqual(report.count(b"\r\n"), 4 + 8)


if __name__ == "__main__":
    unittest.main()
