"""Runs test modules verbosely, as ctest and the test command run them, and makes skips seen:
each skipped test is added with its reason to the file that TOOLRATE_SKIP_LOG names (the test
command counts them at its end), and when every test was skipped the status is 77, ctest's
skip code, so that such a file shows as skipped rather than passed.

    python3 run_tests.py test_serial                      # a module on the path
    python3 run_tests.py tests/package/test_packages.py   # a file

A test that skips because a program or library is missing says "<name> is not installed":
the test command, having installed everything, fails on such a skip.
"""

import os
import sys
import unittest
from pathlib import Path

SKIPPED = 77


def load(name):
    if name.endswith(".py"):
        path = Path(name).resolve()
        sys.path.insert(0, str(path.parent))
        name = path.stem
    return unittest.defaultTestLoader.loadTestsFromName(name)


def record(skipped):
    log = os.environ.get("TOOLRATE_SKIP_LOG")
    if not log or not skipped:
        return
    with open(log, "a", encoding="utf-8") as records:
        records.write("".join(f"{test.id()}: {' '.join(reason.split())}\n"
                              for test, reason in skipped))


def main(names):
    result = unittest.TextTestRunner(verbosity=2).run(
        unittest.TestSuite(load(name) for name in names))
    record(result.skipped)
    if not result.wasSuccessful():
        return 1
    # A class skipped in setUpClass counts as one skip and none of its tests as run.
    ran = result.testsRun - sum(isinstance(test, unittest.TestCase) for test, _ in result.skipped)
    if ran == 0 and result.skipped:
        return SKIPPED
    if ran == 0:
        print("no test ran", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
