"""What a user's system gets: the program and its manual page as `cmake --install` lays them
out, the Debian package that `cpack` makes of them, and a manual page that renders cleanly."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BUILD_DIR = Path(os.environ["TOOLRATE_BUILD_DIR"])
SOURCE_DIR = Path(os.environ["TOOLRATE_SOURCE_DIR"])
MAN_PAGE = SOURCE_DIR / "docs" / "toolrate.1"
RUN_TIMEOUT = 60  # seconds; a run of these replies takes well under one

# One range for STEEL at 80 FPM with the 4000 RPM limit: four header lines and eight rows
# (test_report_file.py checks such a table byte for byte). The report name is typed in lower
# case; the program upper-cases its last component.
REPLIES = "0\n1\nSTEEL\n{report}\n80\n0.125\n0.002\n0\n"
REPORT_LINES = 12
FIRST_LINE = b"    STEEL                             FPM =  80 "
LAST_ROW = b"         0.125      2445       4.9"
QUESTIONS_ASKED = 8


def run_unattended(test, binary, workdir):
    """Runs `binary` with the replies above on a pipe; returns the transcript and the report."""
    workdir = Path(workdir)
    replies = REPLIES.format(report=workdir / "out.txt").encode()
    try:
        run = subprocess.run([str(binary)], input=replies, capture_output=True, cwd=workdir,
                             timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        test.fail(f"{binary} did not finish within {RUN_TIMEOUT} s")
    test.assertEqual(run.returncode, 0, f"stderr: {run.stderr!r}")
    report = workdir / "OUT.TXT"
    test.assertTrue(report.is_file(), f"no report in {sorted(os.listdir(workdir))}")
    return run.stdout.decode("utf-8", "replace"), report.read_bytes()


def assert_report(test, report):
    lines = report.split(b"\r\n")
    test.assertEqual(lines[-1], b"", "the report ends with a line end")
    test.assertEqual((len(lines) - 1, lines[0], lines[-2]), (REPORT_LINES, FIRST_LINE, LAST_ROW))


def run_tool(*command, **options):
    done = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          **options)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} failed with {done.returncode}:\n"
                             f"{done.stdout[-3000:]}{done.stderr[-3000:]}")
    return done


class InstalledProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = Path(tempfile.mkdtemp(prefix="toolrate-install-"))
        cls.addClassCleanup(shutil.rmtree, cls.prefix)
        run_tool("cmake", "--install", str(BUILD_DIR), "--prefix", str(cls.prefix))

    def test_puts_program_in_bin_and_manual_page_in_man1(self):
        binary = self.prefix / "bin" / "toolrate"
        self.assertTrue(os.access(binary, os.X_OK), f"{binary} is not an executable")
        page = self.prefix / "share" / "man" / "man1" / "toolrate.1.gz"
        self.assertEqual(gzip.decompress(page.read_bytes()), MAN_PAGE.read_bytes())

    def test_installed_program_points_to_its_installed_manual(self):
        usage = run_tool(str(self.prefix / "bin" / "toolrate"), "--help").stdout
        self.assertTrue(usage.endswith("\nThe whole of it: man toolrate\n"), usage)

    def test_installed_program_writes_report_from_replies_on_a_pipe(self):
        with tempfile.TemporaryDirectory() as workdir:
            transcript, report = run_unattended(self, self.prefix / "bin" / "toolrate", workdir)
        assert_report(self, report)
        self.assertEqual(len(prompts_in(transcript)), QUESTIONS_ASKED, transcript)


def prompts_in(transcript):
    """The questions of a transcript: the text before the "? " that ends each prompt."""
    return [line.split("? ")[0].strip() for line in transcript.splitlines() if "? " in line]


def render_manual_page(page):
    if not shutil.which("man"):
        raise unittest.SkipTest("man is not installed (Debian package man-db)")
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat")
    return subprocess.run(["man", "--warnings", "-l", str(page)], capture_output=True,
                          text=True, env=env, stdin=subprocess.DEVNULL)


class ManualPage(unittest.TestCase):
    def test_renders_without_warnings_within_80_columns(self):
        rendered = render_manual_page(MAN_PAGE)
        self.assertEqual(rendered.returncode, 0, rendered.stderr)
        self.assertEqual(rendered.stderr, "")
        wide = [line for line in rendered.stdout.splitlines() if len(line) > 80]
        self.assertEqual(wide, [])
        for section in ("QUESTIONS", "KEYS", "DEVICE NAMES", "EXIT STATUS", "ERRORS"):
            self.assertIn(f"\n{section}\n", rendered.stdout)

    def test_names_every_question_the_program_asks(self):
        # The prompts as the program shows them, from a real run, so that the page cannot
        # drift from the dialogue.
        binary = os.environ.get("TOOLRATE_BINARY", BUILD_DIR / "toolrate")
        with tempfile.TemporaryDirectory() as workdir:
            transcript, _ = run_unattended(self, binary, workdir)
        prompts = prompts_in(transcript)
        self.assertEqual(len(prompts), QUESTIONS_ASKED, transcript)
        text = " ".join(render_manual_page(MAN_PAGE).stdout.split())
        for prompt in prompts:
            self.assertIn(" ".join(prompt.split()), text)


def depends_names(field):
    """The package names of a Depends field, alternatives included."""
    names = set()
    for relation in re.split(r"[,|]", field):
        if relation.strip():
            names.add(relation.split()[0].split(":")[0])
    return names


def package_of(library):
    """The Debian package that owns a shared library, found under its path or the /usr twin."""
    candidates = {library, os.path.realpath(library)}
    candidates |= {path.removeprefix("/usr") if path.startswith("/usr/") else "/usr" + path
                   for path in list(candidates)}
    for path in candidates:
        found = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
        if found.returncode == 0:
            return found.stdout.split(":")[0].strip()
    return None


def linked_libraries(binary):
    """Path of every shared library that `binary` names as needed, as the loader finds it."""
    needed = re.findall(r"NEEDED\s+(\S+)", run_tool("objdump", "-p", str(binary)).stdout)
    listing = run_tool("ldd", str(binary)).stdout
    found = dict(re.findall(r"^\s*(\S+) => (/\S+)", listing, re.M))
    # The dynamic loader itself is listed by its path alone.
    found |= {os.path.basename(path): path
              for path in re.findall(r"^\s*(/\S+) \(0x", listing, re.M)}
    return {name: found.get(name) for name in needed}


# The libraries the program opens itself when it needs them, which its binary does not name.
LOADED_AT_RUN_TIME = ["libcups.so.2", "libasound.so.2"]


def loaded_libraries():
    """Path of every library the program loads by name, as the loader's cache lists it."""
    listing = run_tool(shutil.which("ldconfig") or "/sbin/ldconfig", "-p").stdout
    found = {}
    for name in LOADED_AT_RUN_TIME:
        match = re.search(rf"^\s*{re.escape(name)} \(.*\) => (/\S+)", listing, re.M)
        found[name] = match.group(1) if match else None
    return found


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("cpack", "dpkg-deb", "dpkg", "objdump", "ldd"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is not installed; the package is not built")
        cls.workdir = Path(tempfile.mkdtemp(prefix="toolrate-deb-"))
        cls.addClassCleanup(shutil.rmtree, cls.workdir)
        run_tool("cpack", "-G", "DEB", "--config", str(BUILD_DIR / "CPackConfig.cmake"),
                 "-B", str(cls.workdir))
        packages = list(cls.workdir.glob("toolrate_*.deb"))
        if len(packages) != 1:
            raise AssertionError(f"expected one package, found {packages}")
        cls.package = packages[0]
        cls.root = cls.workdir / "root"
        run_tool("dpkg-deb", "-x", str(cls.package), str(cls.root))

    def field(self, name):
        return run_tool("dpkg-deb", "-f", str(self.package), name).stdout.strip()

    def test_holds_the_program_and_its_manual_page_under_usr(self):
        listing = run_tool("dpkg-deb", "-c", str(self.package)).stdout.splitlines()
        files = {line.split()[-1]: line.split()[0] for line in listing if not line.startswith("d")}
        self.assertEqual(files, {"./usr/bin/toolrate": "-rwxr-xr-x",
                                 "./usr/share/man/man1/toolrate.1.gz": "-rw-r--r--",
                                 "./usr/share/doc/toolrate/copyright": "-rw-r--r--",
                                 "./usr/share/doc/toolrate/changelog.gz": "-rw-r--r--"})

    def test_copyright_grants_the_licence_of_the_source(self):
        copyright_file = (self.root / "usr/share/doc/toolrate/copyright").read_text()
        licence = (SOURCE_DIR / "LICENSE").read_text()
        self.assertIn("\nCopyright: 2026 the toolrate authors\n", copyright_file)
        self.assertIn("\nLicense: Expat\n", copyright_file)
        # The licence text as the format holds it: each line indented, a blank line a ".".
        body = copyright_file.split("\nLicense: Expat\n", 1)[1].splitlines()
        held = "\n".join("" if line == " ." else line.removeprefix(" ") for line in body)
        self.assertEqual(held.strip(), licence[licence.index("Permission is hereby"):].strip())

    def test_changelog_names_the_package_version_first(self):
        changelog = gzip.decompress(
            (self.root / "usr/share/doc/toolrate/changelog.gz").read_bytes()).decode()
        self.assertTrue(changelog.startswith(f"toolrate ({self.field('Version')}) "),
                        changelog[:200])

    def test_lintian_finds_no_error(self):
        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed (Debian package lintian)")
        done = subprocess.run(["lintian", "--tag-display-limit", "0", str(self.package)],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertIn(done.returncode, (0, 1), f"lintian did not run:\n{done.stderr}")
        errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], done.stdout)

    def test_control_fields(self):
        architecture = run_tool("dpkg", "--print-architecture").stdout.strip()
        cases = [("Package", "toolrate"), ("Architecture", architecture),
                 ("Section", "utils"), ("Priority", "optional")]
        for name, expected in cases:
            with self.subTest(field=name):
                self.assertEqual(self.field(name), expected)
        self.assertRegex(self.field("Version"), r"^\d+\.\d+\.\d+$")
        self.assertRegex(self.field("Maintainer"), r"^.+ <[^>]+@[^>]+>$")
        self.assertTrue(self.field("Description").startswith("speed-and-feed calculator"))

    def test_depends_on_what_is_linked_and_recommends_what_is_loaded(self):
        binary = self.root / "usr" / "bin" / "toolrate"
        fields = [("Depends", linked_libraries(binary)), ("Recommends", loaded_libraries())]
        for field, libraries in fields:
            declared = depends_names(self.field(field))
            for name, path in libraries.items():
                with self.subTest(field=field, library=name):
                    self.assertIsNotNone(path, f"the loader finds no {name}")
                    owner = package_of(path)
                    self.assertIsNotNone(owner, f"no package owns {path}")
                    self.assertIn(owner, declared)
        self.assertNotRegex(self.field("Depends"), r"libcups|libasound")

    def test_packaged_program_writes_report_from_replies_on_a_pipe(self):
        with tempfile.TemporaryDirectory() as workdir:
            _, report = run_unattended(self, self.root / "usr" / "bin" / "toolrate", workdir)
        assert_report(self, report)


if __name__ == "__main__":
    unittest.main()
