"""The built program in a real terminal: a private tmux server with one 80 x 25 window and
TERM=xterm-256color, keys sent as a person types them, the screen read back as text, as
coloured cells, and the cursor.

    with TerminalSession(self) as term:
        term.wait_for_row(3, "Type [0] To continue with the program?")
        term.type("0")
        term.press("Enter")
        status = term.wait_for_exit()

A test that makes a session is skipped when tmux is missing. The program runs inside a small
shell script that records the terminal's modes (`stty -g`) before and after it and its exit
status, in a fresh working directory (`term.workdir`) where its report files land.

Colours: tmux's own capture leaves out the blank cells at the end of a row, whatever their
background, so `cells()` looks through a second tmux server instead, whose window shows the
first one through a client on a terminal type without background-colour erase. That client
must draw every blank cell as a coloured space, and the second server's capture keeps them.
"""

import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
from dataclasses import dataclass
from pathlib import Path

ROWS = 25
COLUMNS = 80
# Bounds on a wait for what the screen shows, for a machine under load: a passing test never
# waits them out.
WAIT_SECONDS = 30
COMMAND_TIMEOUT = 30

CONFIG = """\
set -g default-terminal xterm-256color
set -g status off
set -g history-limit 0
set -g escape-time 0
"""

# The shell stays on after the program, so that the terminal keeps the state that the
# program left it in (a dead pane shows no cursor).
WRAPPER = """\
[ -n "$TOOLRATE_TERM" ] && export TERM="$TOOLRATE_TERM"
eval "$TOOLRATE_BEFORE"
stty -g >modes-before
"$TOOLRATE_UNDER_TEST"
status=$?
stty -g >modes-after
echo $status >status.new && mv status.new status
exec sleep 3600
"""

# The program's texts and keys that the terminal tests wait for and send.
OPENING = "Type [1] for Program Information and Help"
FIRST_PROMPT = "Type [0] To continue with the program?"
RPM_PROMPT = "Machine RPM Range 0-6000 Type [0]?"
MATERIAL_PROMPT = "Enter the Material Name and Machining Operation?"
CTRL_BACKSLASH = b"\x1c"

# ANSI colour numbers, as the capture reports them.
BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN, GREY = range(8)


@dataclass(frozen=True)
class Cell:
    char: str
    fg: int  # ANSI colour number, -1 for the terminal's default
    bg: int
    bold: bool = False
    blink: bool = False


def binary_under_test():
    return os.environ["TOOLRATE_BINARY"]


def read_pty_until(test, fd, seen, text, seconds=WAIT_SECONDS):
    """What a program has written to the pty `fd` so far (after `seen`), once it holds `text`
    (None: to the end, when the program has closed the terminal)."""
    deadline = time.monotonic() + seconds
    while text is None or text not in seen:
        test.assertLess(time.monotonic(), deadline, f"waited for {text!r}: {seen!r}")
        if not select.select([fd], [], [], 0.1)[0]:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the program has closed the terminal
            chunk = b""
        if not chunk:
            return seen
        seen += chunk
    return seen


class TerminalSession:
    def __init__(self, test, binary=None, rows=ROWS, columns=COLUMNS, env=None,
                 alternate_screen=True, term=None, before="", interactive_shell=False):
        """With alternate_screen=False the program's last screen stays readable after it.
        `term` is the TERM the program sees; `before` a shell command run just before it.
        With interactive_shell the pane runs `bash -i` instead, and the program is started
        as a job of that shell (`start_in_shell`)."""
        if shutil.which("tmux") is None:
            test.skipTest("tmux is not installed: no terminal to run the program in")
        self._test = test
        self._dir = tempfile.TemporaryDirectory(prefix="toolrate-term-")
        self.home = Path(self._dir.name)
        self.workdir = self.home / "work"
        self.workdir.mkdir()
        (self.home / "tmux.conf").write_text(
            CONFIG + ("" if alternate_screen else "set -wg alternate-screen off\n"))
        (self.workdir / "run.sh").write_text(WRAPPER)
        self._socket = str(self.home / "tmux")
        self._viewer_socket = str(self.home / "viewer")
        self._env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self._env.pop("TMUX", None)
        self._env["TOOLRATE_UNDER_TEST"] = str(binary or binary_under_test())
        self._env["TOOLRATE_TERM"] = term or ""
        self._env["TOOLRATE_BEFORE"] = before
        self._env.update(env or {})
        self._viewer = False
        command = "sh run.sh"
        if interactive_shell:
            (self.home / "bashrc").write_text("PS1='$ '\n")
            command = f"exec bash --noprofile --rcfile {shlex.quote(str(self.home / 'bashrc'))} -i"
        self._tmux(
            "new-session", "-d", "-s", "run", "-x", str(columns), "-y", str(rows),
            "-c", str(self.workdir), command,
        )

    def start_in_shell(self):
        """Starts the program from the interactive shell, as a person would."""
        self.wait_for(lambda rows: rows[0].startswith("$"), "the shell's prompt")
        self.type('"$TOOLRATE_UNDER_TEST"')
        self.press("Enter")

    # --- the session -------------------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        for socket in (self._viewer_socket, self._socket):
            subprocess.run(["tmux", "-S", socket, "kill-server"], capture_output=True,
                           timeout=COMMAND_TIMEOUT)
        self._dir.cleanup()

    def _tmux(self, *args, socket=None):
        command = ["tmux", "-S", socket or self._socket, "-f", str(self.home / "tmux.conf")]
        done = subprocess.run(command + list(args), capture_output=True, env=self._env,
                              stdin=subprocess.DEVNULL, timeout=COMMAND_TIMEOUT)
        if done.returncode != 0:
            raise AssertionError(f"tmux {' '.join(args)}: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode("utf-8", "replace")

    def _format(self, text):
        return self._tmux("display-message", "-p", "-t", "run", text).strip()

    # --- keys ----------------------------------------------------------------------------

    def type(self, text):
        """Types the characters of `text` (UTF-8)."""
        self._tmux("send-keys", "-t", "run", "-l", "--", text)

    def press(self, *keys):
        """Presses keys by tmux's names: Enter, Escape, BSpace, Left, Up, F1, C-c ..."""
        self._tmux("send-keys", "-t", "run", *keys)

    def paste(self, text):
        """Pastes `text` as a terminal does, in paste markers if the program asked for them."""
        self._tmux("set-buffer", "-b", "paste", "--", text)
        self._tmux("paste-buffer", "-p", "-d", "-b", "paste", "-t", "run")

    def send_bytes(self, data):
        """Sends raw bytes, as a terminal would for a key: b"\\x1c" is Ctrl+\\."""
        self._tmux("send-keys", "-t", "run", "-H", *(f"{b:02x}" for b in data))

    # --- the screen ----------------------------------------------------------------------

    def rows(self):
        """The rows as text, blanks at their end left out; rows[0] is row 1."""
        lines = self._tmux("capture-pane", "-p", "-t", "run").split("\n")
        height = int(self._format("#{pane_height}"))
        lines = (lines + [""] * height)[:height]
        return [line.rstrip() for line in lines]

    def row(self, number):
        return self.rows()[number - 1]

    def cursor(self):
        """(row, column, visible), counting from 1."""
        x, y, flag = self._format("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def alternate_screen_on(self):
        return self._format("#{alternate_on}") == "1"

    def cells(self):
        """Every cell of the screen with its colours: cells()[row - 1][column - 1]."""
        self._start_viewer()
        height = int(self._format("#{pane_height}"))
        width = int(self._format("#{pane_width}"))
        text = self._tmux("capture-pane", "-p", "-e", "-N", "-t", "view",
                          socket=self._viewer_socket)
        grid = parse_cells(text)
        blank = Cell(" ", -1, -1)
        return [(line + [blank] * width)[:width] for line in (grid + [[]] * height)[:height]]

    def _start_viewer(self):
        if self._viewer:
            self._tmux("resize-window", "-t", "view", "-x", self._format("#{pane_width}"),
                       "-y", self._format("#{pane_height}"), socket=self._viewer_socket)
        else:
            viewer = (f"TERM=screen-256color exec tmux -u -S {shlex.quote(self._socket)} "
                      f"attach -r -t run")
            self._tmux("new-session", "-d", "-s", "view", "-x", self._format("#{pane_width}"),
                       "-y", self._format("#{pane_height}"), viewer, socket=self._viewer_socket)
            self._viewer = True
        # The client draws what the window shows; give it the time to arrive.
        expected = self.rows()
        self._wait(lambda: self._viewer_rows() == expected, "the viewer to show the screen")

    def _viewer_rows(self):
        lines = self._tmux("capture-pane", "-p", "-t", "view", socket=self._viewer_socket)
        return [line.rstrip() for line in lines.split("\n")][: len(self.rows())]

    # --- waiting -------------------------------------------------------------------------

    def _wait(self, condition, what, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                screen = "\n".join(f"{n + 1:2}|{line}" for n, line in enumerate(self.rows()))
                raise AssertionError(f"waited {seconds} s for {what}; the screen:\n{screen}")
            time.sleep(0.05)

    def wait_for(self, condition, what, seconds=WAIT_SECONDS):
        """Waits until condition(rows) holds; returns those rows."""
        seen = []

        def holds():
            seen[:] = self.rows()
            return condition(seen)

        self._wait(holds, what, seconds)
        return seen

    def wait_for_row(self, number, text, seconds=WAIT_SECONDS):
        return self.wait_for(lambda rows: rows[number - 1] == text,
                             f"row {number} to read {text!r}", seconds)

    def wait_for_exit(self, seconds=WAIT_SECONDS):
        """The program's exit status, once the wrapper has recorded the modes after it."""
        status = self.workdir / "status"
        self._wait(status.exists, "the program to end", seconds)
        return int(status.read_text())

    # --- the program ---------------------------------------------------------------------

    def program_pid(self):
        """The program's process (the wrapper's child)."""
        shell = int(self._format("#{pane_pid}"))
        found = []

        def started():
            path = Path(f"/proc/{shell}/task/{shell}/children")
            found[:] = path.read_text().split() if path.exists() else []
            return bool(found)

        self._wait(started, "the program to start")
        return int(found[0])

    def send_signal(self, signum=signal.SIGTERM):
        os.kill(self.program_pid(), signum)

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "run", "-x", str(columns), "-y", str(rows))

    def set_size_behind_tmux(self, rows, columns):
        """Gives the pane's terminal a size that tmux itself would never set, as `stty rows`
        would; the kernel tells the program with SIGWINCH."""
        with open(self._format("#{pane_tty}"), "wb", buffering=0) as tty:
            fcntl.ioctl(tty, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def modes(self):
        """The terminal's modes before and after the program, as `stty -g` read them."""
        return ((self.workdir / "modes-before").read_text(),
                (self.workdir / "modes-after").read_text())


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_cells(text):
    """Rows of Cells from tmux's capture with escape sequences; the colours carry on from
    one row to the next, as the capture writes them."""
    state = {"fg": -1, "bg": -1, "bold": False, "blink": False}
    grid = []
    for line in text.split("\n"):
        cells = []
        position = 0
        for match in _SGR.finditer(line):
            cells += [Cell(ch, **state) for ch in line[position:match.start()]]
            apply_sgr(state, match.group(1))
            position = match.end()
        cells += [Cell(ch, **state) for ch in line[position:]]
        grid.append(cells)
    return grid


# SGR codes that set one thing, and the runs of eight that set a colour.
_SGR_SETTINGS = {1: ("bold", True), 22: ("bold", False), 5: ("blink", True),
                 25: ("blink", False), 39: ("fg", -1), 49: ("bg", -1)}
_SGR_COLOURS = {30: ("fg", 0), 40: ("bg", 0), 90: ("fg", 8), 100: ("bg", 8)}


def apply_sgr(state, parameters):
    codes = [int(p) if p else 0 for p in re.split("[;:]", parameters)]
    i = 0
    while i < len(codes):
        code = codes[i]
        first = code - code % 10
        if code == 0:
            state.update(fg=-1, bg=-1, bold=False, blink=False)
        elif code in _SGR_SETTINGS:
            key, value = _SGR_SETTINGS[code]
            state[key] = value
        elif first in _SGR_COLOURS and code % 10 < 8:
            key, base = _SGR_COLOURS[first]
            state[key] = base + code % 10
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if code == 38 else "bg"] = codes[i + 2]
            i += 2
        i += 1
