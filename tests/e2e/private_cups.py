"""A print server of the test's own: cupsd in a temporary directory, listening only on a
socket there, with queues whose jobs a small backend writes to files that the test reads:
raw ones by default, or ones with a PostScript printer's driver (a PPD), whose jobs go
through the machine's own filters first. The machine's own printing is never touched (its
printcap included); CUPS_SERVER from `env` points a program at this server alone.

    with PrivateCups({"LPT2": {}, "OFFICE": {"default": True}}) as cups:
        subprocess.run([...], env=cups.env)
        data = cups.next_job("LPT2")
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
from pathlib import Path

START_TIMEOUT = 15  # seconds for cupsd to answer on its socket; it takes well under one
STOP_TIMEOUT = 10
JOB_TIMEOUT = 20  # seconds for a finished job to come out of the backend

# The backend: run by cupsd as root because only root may run it (mode 0700). It writes the
# job to a temporary name and renames it, so a job's file appears only once complete.
BACKEND = """#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture to a file"'; exit 0; }
out="${DEVICE_URI#capture:}/$PRINTER.$1"
cat "${6:--}" > "$out.part" && mv "$out.part" "$out"
"""


def cupsd_path():
    return shutil.which("cupsd") or next(
        (p for p in ("/usr/sbin/cupsd", "/sbin/cupsd") if os.access(p, os.X_OK)), None)


# A PostScript printer's driver: a queue with it takes text only through the filters that
# make pages of it (cups-filters' texttopdf, then pdftops).
DRIVER_PPD = Path("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")


def why_no_driver():
    """Why a queue with a driver cannot print here, or None when it can."""
    if not DRIVER_PPD.exists():
        return f"no printer driver {DRIVER_PPD} (Debian package printer-driver-cups-pdf)"
    if not Path("/usr/lib/cups/filter/texttopdf").exists():
        return "no text filter texttopdf (Debian package cups-filters)"
    return why_unavailable()


def why_unavailable():
    """Why a private server cannot run here, or None when it can."""
    if cupsd_path() is None:
        return "cupsd is not installed (Debian package cups-daemon)"
    if os.geteuid() != 0:
        return "a private cupsd with its own backend needs root"
    return None


class PrivateCups:
    """`queues` maps a queue name to its options: "default" (the default destination),
    "accepting" (False makes the queue refuse jobs) and "driver" (True gives it the PPD of a
    PostScript PDF printer, DRIVER_PPD)."""

    def __init__(self, queues):
        self.queues = queues
        self._dir = None
        self._process = None
        self._taken = set()

    # ---- lifecycle

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-cups-")
        self.root = Path(self._dir.name)
        self.root.chmod(0o755)
        self.socket = str(self.root / "cups.sock")
        self.output = self.root / "out"
        self._write_configuration()
        self._process = subprocess.Popen(
            [cupsd_path(), "-f", "-c", str(self.root / "etc/cupsd.conf"),
             "-s", str(self.root / "etc/cups-files.conf")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        try:
            self._wait_until_answering()
        except Exception:
            self.stop()
            raise

    def stop(self):
        """Stops the server (safe to call twice) and removes its directory."""
        if self._process is not None:
            if self._process.poll() is None:
                os.kill(self._process.pid, signal.SIGCONT)  # a frozen server hears the stop
                self._process.terminate()
                try:
                    self._process.wait(STOP_TIMEOUT)
                except subprocess.TimeoutExpired:
                    self._process.kill()
                    self._process.wait()
            self._process = None
        if self._dir is not None:
            self._dir.cleanup()
            self._dir = None

    def freeze(self):
        """The server stops answering but keeps its connections, as a hung one does."""
        os.kill(self._process.pid, signal.SIGSTOP)

    def kill(self):
        """The server dies at once, as if it had crashed; its directory stays."""
        self._process.kill()
        self._process.wait()

    @property
    def env(self):
        return {**os.environ, "CUPS_SERVER": self.socket}

    # ---- jobs

    def next_job(self, queue, timeout=JOB_TIMEOUT):
        """The bytes of the next finished job on `queue` not yet returned."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            done = sorted(p for p in self.output.glob(queue + ".*")
                          if p.suffix != ".part" and p not in self._taken)
            if done:
                self._taken.add(done[0])
                return done[0].read_bytes()
            time.sleep(0.05)
        raise AssertionError(f"no job came out of {queue} within {timeout} s; "
                             f"server log:\n{self.log()}")

    def wait_for_document(self, expected, timeout=JOB_TIMEOUT):
        """Waits until the document that the server is still receiving holds `expected`: the
        spool file that cupsd fills as the data arrives, before the job is complete."""
        deadline = time.monotonic() + timeout
        received = b""
        while time.monotonic() < deadline:
            receiving = [p for p in (self.root / "spool").iterdir() if p.name.isdigit()]
            received = receiving[0].read_bytes() if receiving else b""
            if received == expected:
                return
            time.sleep(0.05)
        raise AssertionError(f"the server holds {received!r} of the open document")

    def wait_for_request(self, operation, timeout=JOB_TIMEOUT):
        """Waits until the server has answered an IPP request such as "Create-Job"."""
        access_log = self.root / "log/access_log"
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if access_log.exists() and operation in access_log.read_text(errors="replace"):
                return
            time.sleep(0.05)
        raise AssertionError(f"the server saw no {operation} within {timeout} s")

    def log(self, whole=False):
        path = self.root / "log/error_log"
        if not path.exists():
            return "(no log)"
        text = path.read_text(errors="replace")
        return text if whole else text[-4000:]

    def filters_of_job(self, job_id):
        """The filters that the server started for job `job_id`, by name, in order."""
        started = re.findall(rf"\[Job {job_id}\] Started filter \S*/(\S+)", self.log(whole=True))
        return started

    # ---- set-up

    def _write_configuration(self):
        root = self.root
        for sub in ("etc", "spool", "tmp", "cache", "state", "log", "out", "bin/backend"):
            (root / sub).mkdir(parents=True)
        (root / "tmp").chmod(0o1777)  # the filters run as an unprivileged user
        (root / "bin/daemon").symlink_to("/usr/lib/cups/daemon")
        (root / "bin/filter").symlink_to("/usr/lib/cups/filter")
        (root / "etc/ppd").mkdir()
        for name, options in self.queues.items():
            if options.get("driver"):
                shutil.copy(DRIVER_PPD, root / "etc/ppd" / f"{name}.ppd")
        backend = root / "bin/backend/capture"
        backend.write_text(BACKEND)
        backend.chmod(0o700)
        (root / "etc/cups-files.conf").write_text(
            f"ServerRoot {root}/etc\nServerBin {root}/bin\nRequestRoot {root}/spool\n"
            f"TempDir {root}/tmp\nCacheDir {root}/cache\nStateDir {root}/state\n"
            f"ErrorLog {root}/log/error_log\nAccessLog {root}/log/access_log\n"
            f"PageLog {root}/log/page_log\nPrintcap {root}/printcap\n")
        (root / "etc/cupsd.conf").write_text(
            f"Listen {self.socket}\nLogLevel info\nBrowsing No\nWebInterface No\n"
            "DefaultAuthType None\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
        (root / "etc/printers.conf").write_text("".join(
            self._queue_entry(name, options) for name, options in self.queues.items()))

    def _queue_entry(self, name, options):
        tag = "DefaultPrinter" if options.get("default") else "Printer"
        accepting = "Yes" if options.get("accepting", True) else "No"
        return (f"<{tag} {name}>\nDeviceURI capture:{self.output}\nState Idle\n"
                f"Accepting {accepting}\nShared No\n</{tag}>\n")

    def _wait_until_answering(self):
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                raise RuntimeError(f"cupsd stopped at start:\n{self.log()}")
            with socket.socket(socket.AF_UNIX) as probe:
                try:
                    probe.connect(self.socket)
                    return
                except OSError:
                    time.sleep(0.05)
        raise RuntimeError(f"cupsd did not answer within {START_TIMEOUT} s:\n{self.log()}")
