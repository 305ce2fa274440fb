"""The Debian packages of toolrate as a distribution builds and checks them: the .deb that
scripts/package makes with cpack, and a build by Debian's own tools from a debian/ folder
written into a copy of the tree (the project ships none). Slow, so scripts/test runs it apart
from ctest: python3 tests/package/test_packages.py."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[2]
# The build and the package's own tests in parallel, as many jobs as the machine has cores.
# With few of them, the package's own test run leaves out the end-to-end tests, which
# scripts/test has just run on the same tree, and keeps the unit tests.
JOBS = max(1, len(os.sched_getaffinity(0)))
PACKAGE_TEST_ARGS = "" if JOBS >= 8 else "ARGS+=--exclude-regex ARGS+=^e2e"

CONTROL = """\
Source: toolrate
Section: utils
Priority: optional
Maintainer: {maintainer}
Build-Depends: debhelper-compat (= 13), cmake (>= 3.22), pkg-config, libncurses-dev,
 libasound2-dev, libcups2-dev, libgtest-dev <!nocheck>, libgmock-dev <!nocheck>,
 python3 <!nocheck>, tmux <!nocheck>
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: toolrate
Architecture: any
Depends: ${{shlibs:Depends}}, ${{misc:Depends}}
Recommends: libcups2, libasound2
Description: {summary}
{description}
"""

# The upstream build installs its own copyright file and changelog; Debian's tools install
# the ones of debian/ in their place.
RULES = """\
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all

%:
\tdh $@ --buildsystem=cmake

override_dh_auto_configure:
\tdh_auto_configure -- -DTOOLRATE_STATIC_RUNTIME=OFF

override_dh_auto_test:
	dh_auto_test -- $(TOOLRATE_TEST_ARGS)

override_dh_auto_install:
\tdh_auto_install
\trm debian/toolrate/usr/share/doc/toolrate/copyright
\trm debian/toolrate/usr/share/doc/toolrate/changelog.gz
"""


def run_tool(*command, **options):
    done = subprocess.run(command, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          **options)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed with {done.returncode}:\n"
                             f"{done.stdout[-4000:]}{done.stderr[-4000:]}")
    return done


def require(*tools):
    for tool in tools:
        if not shutil.which(tool):
            raise unittest.SkipTest(f"{tool} is not installed")


def copy_tree(destination):
    """The files of the source tree that git tracks or would track, without build folders."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=SOURCE_DIR, capture_output=True)
    if listed.returncode != 0:
        shutil.copytree(SOURCE_DIR, destination, symlinks=True,
                        ignore=shutil.ignore_patterns(".git", "build*", "__pycache__"))
        return
    for name in filter(None, listed.stdout.decode().split("\0")):
        source = SOURCE_DIR / name
        if source.is_file():
            (destination / name).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, destination / name)


def cmake_string(name):
    """The value of a one-line `set(NAME "value" ...)` in cmake/packaging.cmake."""
    text = (SOURCE_DIR / "cmake" / "packaging.cmake").read_text()
    return re.search(rf'set\({name} "([^"]*)"', text).group(1)


def debian_description():
    """The package's long description as CMake joins it, indented for a control file."""
    text = (SOURCE_DIR / "cmake" / "packaging.cmake").read_text()
    block = re.search(r"string\(JOIN \"\\n\" CPACK_PACKAGE_DESCRIPTION\n(.*?)\)\n", text, re.S)
    lines = re.findall(r'^\s*"(.*)"$', block.group(1), re.M)
    return "\n".join(" " + line for line in lines)


def debian_copyright():
    licence = (SOURCE_DIR / "LICENSE").read_text()
    holders = re.search(r"^Copyright \(c\) (.*)$", licence, re.M).group(1)
    grant = licence[licence.index("Permission is hereby granted"):].strip()
    body = "\n".join(" " + line if line else " ." for line in grant.splitlines())
    return (
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: toolrate\n\n"
        f"Files: *\nCopyright: {holders}\nLicense: Expat\n{body}\n")


def write_debian_folder(tree):
    debian = tree / "debian"
    (debian / "source").mkdir(parents=True)
    (debian / "source" / "format").write_text("3.0 (native)\n")
    shutil.copy(SOURCE_DIR / "cmake" / "debian" / "changelog", debian / "changelog")
    (debian / "control").write_text(CONTROL.format(
        maintainer=cmake_string("TOOLRATE_PACKAGE_MAINTAINER"),
        summary=cmake_string("CPACK_PACKAGE_DESCRIPTION_SUMMARY"),
        description=debian_description()))
    (debian / "copyright").write_text(debian_copyright())
    (debian / "rules").write_text(RULES)
    (debian / "rules").chmod(0o755)


def hardening_check(test, binary):
    """hardening-check on `binary`, leaving out control-flow protection where the system's own
    start files lack it, so that no program built here can have it."""
    options = []
    if not c_runtime_has_cf_protection():
        options.append("--nocfprotection")
    done = subprocess.run(["hardening-check", *options, str(binary)], capture_output=True,
                          text=True)
    test.assertEqual(done.returncode, 0, done.stdout + done.stderr)


def c_runtime_has_cf_protection():
    if not re.match(r"(x86_64|i.86)", os.uname().machine) or not shutil.which("c++"):
        return False
    with tempfile.TemporaryDirectory(prefix="toolrate-cet-") as workdir:
        probe = Path(workdir) / "probe"
        built = subprocess.run(["c++", "-fcf-protection", "-x", "c++", "-", "-o", str(probe)],
                               input="int main() { return 0; }\n", capture_output=True, text=True)
        if built.returncode != 0:
            return False
        notes = subprocess.run(["readelf", "-n", str(probe)], capture_output=True, text=True)
        return "IBT, SHSTK" in notes.stdout


def needed_libraries(binary):
    return set(re.findall(r"NEEDED\s+(\S+)", run_tool("objdump", "-p", str(binary)).stdout))


class CpackPackage(unittest.TestCase):
    """The package of the README's scripts/package: hardened, its optional libraries
    recommended, the shared C++ runtime."""

    @classmethod
    def setUpClass(cls):
        require("cmake", "cpack", "dpkg-buildflags", "dpkg-deb", "hardening-check", "objdump")
        cls.workdir = Path(tempfile.mkdtemp(prefix="toolrate-cpack-"))
        cls.addClassCleanup(shutil.rmtree, cls.workdir)
        built = run_tool(SOURCE_DIR / "scripts" / "package", cls.workdir / "build")
        cls.package = Path(built.stdout.strip().splitlines()[-1])
        run_tool("dpkg-deb", "-x", str(cls.package), str(cls.workdir / "root"))
        cls.binary = cls.workdir / "root" / "usr" / "bin" / "toolrate"

    def field(self, name):
        return run_tool("dpkg-deb", "-f", str(self.package), name).stdout.strip()

    def test_passes_hardening_check(self):
        hardening_check(self, self.binary)

    def test_links_the_shared_cxx_runtime(self):
        self.assertLessEqual({"libstdc++.so.6", "libgcc_s.so.1"}, needed_libraries(self.binary))

    def test_same_bytes_for_one_commit_whatever_source_date_epoch_holds(self):
        first = self.package.read_bytes()
        # In another folder too, whose name must not reach the program.
        cases = [("unset", None, "build"), ("empty", "", "build"), ("1970", "1", "build"),
                 ("now, elsewhere", str(int(time.time())), "elsewhere")]
        for what, value, folder in cases:
            with self.subTest(what):
                env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
                if value is not None:
                    env["SOURCE_DATE_EPOCH"] = value
                built = run_tool(SOURCE_DIR / "scripts" / "package", self.workdir / folder,
                                 env=env)
                again = Path(built.stdout.strip().splitlines()[-1])
                self.assertTrue(again.read_bytes() == first, f"{again} differs from {self.package}")

    def test_recommends_what_is_loaded_and_depends_on_what_is_linked(self):
        self.assertEqual(self.field("Recommends"), "libcups2 (>= 1.7.0), libasound2")
        depends = self.field("Depends")
        self.assertNotRegex(depends, r"libcups|libasound")
        for package in ("libc6", "libncursesw6", "libstdc++6"):
            with self.subTest(package=package):
                # Versioned: the figures come from dpkg-shlibdeps.
                self.assertRegex(depends, rf"(^|, ){re.escape(package)} \(>= [^)]+\)")


class DebianBuild(unittest.TestCase):
    """dpkg-buildpackage -us -uc -b with Debian's default flags, and lintian on the result."""

    @classmethod
    def setUpClass(cls):
        require("dpkg-buildpackage", "dh", "lintian", "git")
        cls.workdir = Path(tempfile.mkdtemp(prefix="toolrate-debian-"))
        cls.addClassCleanup(shutil.rmtree, cls.workdir)
        # The build's tests run the program as another user too (a run with no thread to
        # spare), who must reach it in here.
        cls.workdir.chmod(0o755)
        tree = cls.workdir / "toolrate"
        copy_tree(tree)
        write_debian_folder(tree)
        environment = dict(os.environ, DEB_BUILD_OPTIONS=f"parallel={JOBS}",
                           TOOLRATE_TEST_ARGS=PACKAGE_TEST_ARGS)
        environment.pop("MAKEFLAGS", None)
        done = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree,
                              env=environment, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL)
        (cls.workdir / "build.log").write_text(done.stdout + done.stderr)
        if done.returncode != 0:
            log = done.stdout + done.stderr
            failed = "\n".join(line for line in log.splitlines()
                               if re.search(r"\bFAIL|\*\*\*|Failed\b|[Ee]rror:", line))
            raise AssertionError(f"dpkg-buildpackage failed with {done.returncode}:\n"
                                 f"{failed[-6000:]}\n...\n{log[-3000:]}")
        cls.changes = next(cls.workdir.glob("toolrate_*.changes"))
        cls.package = next(cls.workdir.glob("toolrate_*.deb"))
        run_tool("dpkg-deb", "-x", str(cls.package), str(cls.workdir / "root"))
        cls.binary = cls.workdir / "root" / "usr" / "bin" / "toolrate"
        cls.log = done.stdout + done.stderr

    def test_ran_the_tests(self):
        self.assertRegex(self.log, r"100% tests passed")

    def test_lintian_pedantic_finds_no_error_and_no_warning(self):
        done = subprocess.run(["lintian", "--pedantic", "--tag-display-limit", "0",
                               str(self.changes)], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL)
        self.assertIn(done.returncode, (0, 1), f"lintian did not run:\n{done.stderr}")
        found = [line for line in done.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(found, [], done.stdout)

    def test_passes_hardening_check(self):
        hardening_check(self, self.binary)

    def test_links_the_shared_cxx_runtime(self):
        self.assertIn("libstdc++.so.6", needed_libraries(self.binary))


if __name__ == "__main__":
    unittest.main(verbosity=2)
