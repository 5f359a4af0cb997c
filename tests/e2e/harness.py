"""Runs the real vellumory program in a private X session for whole-program tests.

Each Desktop gets its own Xvfb display, openbox window manager, D-Bus session bus and XDG
folders, so a test never touches the machine's own session, settings or note.
"""

import configparser
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

BOM = b"\xef\xbb\xbf"
PROGRAM = os.environ.get("VELLUMORY_BIN", "build/vellumory")
# The menu bar's titles, left to right, after the window's three buttons.
MENU_TITLES = ["Vellumory", "Edit", "Themes", "Window", "Help"]
# Where the program's update check goes unless a test serves it: a closed port on the loopback
# interface, so that no test ever asks the product website.
NO_UPDATE_SERVER = "https://127.0.0.1:1"


# The program under test is a sanitised debug build, and the suite runs several sessions side by
# side: every wait allows this many times its nominal time before it gives up. Waits only ever
# wait for something to happen, so the slack costs nothing when it does.
TIME_SLACK = 4


def wait_until(predicate, timeout=15.0, interval=0.05):
    """Polls predicate until it returns something true; returns it, or None on time-out."""
    end = time.monotonic() + timeout * TIME_SLACK
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(interval)


# What a test plants where the program keeps a file of its own.
PLANTED = ("pipe", "folder", "link to a folder", "link to a pipe", "link to a device",
           "unreadable", "garbage")


def plant(kind, path):
    """Plants kind at path. A folder holds a file named inside; what a link points to sits
    beside path with ".target" after its name, except the device, /dev/zero."""
    target = path + ".target"
    if kind in ("folder", "link to a folder"):
        folder = path if kind == "folder" else target
        os.mkdir(folder, 0o700)
        open(os.path.join(folder, "inside"), "w", encoding="utf-8").close()
    if kind in ("pipe", "link to a pipe"):
        os.mkfifo(path if kind == "pipe" else target, 0o600)
    if kind.startswith("link to"):
        os.symlink("/dev/zero" if kind == "link to a device" else target, path)
    if kind in ("unreadable", "garbage"):
        with open(path, "wb") as planted:
            planted.write(b"\x7f" * 4096)
        os.chmod(path, 0 if kind == "unreadable" else 0o600)


def remove_planted(path):
    """Removes path, what plant put beside it and what the program moved aside."""
    folder, name = os.path.split(path)
    for entry in os.listdir(folder):
        if entry == name or entry.startswith(name + "."):
            full = os.path.join(folder, entry)
            if os.path.isdir(full) and not os.path.islink(full):
                shutil.rmtree(full)
            else:
                os.remove(full)


# A session bus that starts no service on demand, whatever this machine has installed: a test
# decides which services run (a notification server, say), and nothing else joins the session.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Desktop:
    """A private X display with a window manager and a session bus."""

    def __init__(self, width=1440, height=900):
        self.root = tempfile.mkdtemp(prefix="vellumory-e2e-")
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.config_home = os.path.join(self.root, "config")
        self.data_home = os.path.join(self.root, "data")
        self.state_home = os.path.join(self.root, "state")
        self.processes = []
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as reader:
            number = reader.readline().strip()
        self.processes.append(xvfb)
        self.display = f":{number}"
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.root,
            "DISPLAY": self.display,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_STATE_HOME": self.state_home,
            "XDG_RUNTIME_DIR": self.runtime,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            "ASAN_OPTIONS": "detect_leaks=0",
            "VELLUMORY_TEST_UPDATE_SERVER": NO_UPDATE_SERVER,
        }
        bus_config = os.path.join(self.root, "bus.conf")
        with open(bus_config, "w", encoding="utf-8") as conf:
            conf.write(BUS_CONFIG)
        bus = subprocess.run(
            ["dbus-daemon", f"--config-file={bus_config}", "--fork", "--print-address=1",
             "--print-pid=1"],
            env=self.env, capture_output=True, text=True, check=True).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        self.bus_pid = int(bus[1])
        self.processes.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    check=False).find("window id") >= 0)
        self.wait_for_window_manager()

    def wait_for_window_manager(self):
        """Waits until the window manager shows a new window. It names itself on the root
        window before it handles the windows that ask to be shown, and one that asks in between
        can stay hidden; a probe window shows when it is ready, and is tried anew until then."""
        for _ in range(10):
            probe = subprocess.Popen(["xmessage", "-name", "probe", "probe"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shown = wait_until(lambda: self.xdotool("search", "--onlyvisible", "--classname",
                                                    "^probe$"), timeout=3)
            probe.kill()
            probe.wait()
            if shown:
                return
        raise AssertionError("the window manager shows no window")

    def run(self, args, check=True):
        return subprocess.run(args, env=self.env, capture_output=True, text=True,
                              check=check).stdout

    def xdotool(self, *args):
        return self.run(["xdotool", *args], check=False).strip()

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "15", text)

    def active_window(self):
        return self.xdotool("getactivewindow")

    def activate(self, window):
        """Asks the window manager to activate window, as a task bar would; True once it is.
        A request can come to nothing on a busy machine (the window manager can still be
        settling the focus of a window just shown, or the program can still be taking it from
        an earlier one), so it is asked anew, each time with the time it is sent, until the
        window is active or the time is up."""
        def activated():
            self.xdotool("windowactivate", window)
            return wait_until(lambda: self.active_window() == window, timeout=1)

        return wait_until(activated, timeout=15)

    def client_windows(self):
        """The windows the window manager manages (_NET_CLIENT_LIST), as decimal ids."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False)
        if "#" not in out:
            return []
        return [str(int(value, 16)) for value in out.split("#", 1)[1].replace(",", " ").split()]

    def lock_on(self, name):
        """Whether the lock key named as xset names it ("Caps Lock", "Num Lock") is on."""
        out = self.run(["xset", "q"])
        return out.split(name + ":", 1)[1].split()[0] == "on"

    def set_lock(self, name, on):
        """Turns the lock key "Caps Lock" or "Num Lock" on or off by pressing it."""
        if self.lock_on(name) != on:
            self.xdotool("key", name.replace(" ", "_"))
        if not wait_until(lambda: self.lock_on(name) == on, timeout=10):
            raise AssertionError(f"{name} did not turn {'on' if on else 'off'}")

    def start_xterm(self):
        xterm = XTerm(self)
        self.processes.append(xterm.process)
        return xterm

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def pixel(self, x, y):
        """The colour at (x, y) of the screen as (r, g, b)."""
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.screenshot(shot.name)
            out = self.run(["convert", shot.name, "-crop", f"1x1+{x}+{y}", "-depth", "8",
                            "txt:-"])
        values = out.splitlines()[-1].split("(")[1].split(")")[0].split(",")
        return tuple(int(float(v)) for v in values[:3])

    def gray_profile(self, x, y, width, height, along="rows"):
        """The average grey (0 to 255) of each row, or each column, of a part of the screen."""
        scale = f"1x{height}!" if along == "rows" else f"{width}x1!"
        out = self.run(
            ["bash", "-c",
             f"import -window root -crop {width}x{height}+{x}+{y} png:- | "
             f"convert png:- -colorspace gray -scale {scale} -depth 8 txt:-"])
        return [int(float(line.split("(")[1].split(")")[0].split(",")[0]))
                for line in out.splitlines()[1:]]

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        try:
            os.kill(self.bus_pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        shutil.rmtree(self.root, ignore_errors=True)


class XTerm:
    """Another application on a Desktop: an xterm whose shell writes each line typed into it to
    a file, so a test can tell which keys reached it."""

    def __init__(self, desktop):
        self.desktop = desktop
        handle, self.output = tempfile.mkstemp(dir=desktop.root, suffix=".typed")
        os.close(handle)
        self.process = subprocess.Popen(
            ["xterm", "-e", "sh", "-c", 'exec cat > "$0"', self.output], env=desktop.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_until(self.find_window, timeout=30)
        if not self.window:
            raise AssertionError("the xterm window did not appear")

    def find_window(self):
        ids = self.desktop.xdotool("search", "--onlyvisible", "--pid",
                                   str(self.process.pid)).split()
        return ids[0] if ids else None

    def received(self):
        """The lines typed into the terminal so far."""
        with open(self.output, encoding="utf-8", errors="replace") as typed:
            return typed.read()

    def quit(self):
        """Ends the terminal and waits until the window manager no longer manages its window."""
        self.process.terminate()
        self.process.wait(10)
        if not wait_until(lambda: self.window not in self.desktop.client_windows(), timeout=15):
            raise AssertionError("the xterm window is still managed")


def private_mounts_refused():
    """Why this machine cannot give a program a private view of its system files (a mount
    namespace of its own), or None when it can."""
    if os.geteuid() != 0:
        return "bind mounts in a private mount namespace need root"
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "mount", "--bind",
                            "/tmp", "/tmp"], capture_output=True, text=True, check=False)
    if probe.returncode != 0:
        return "no private mount namespace here: " + probe.stderr.strip()
    return None


class Vellumory:
    """One run of the program on a Desktop."""

    def __init__(self, desktop, respect_file_modes=False, stderr=None, env=None, mounts=None,
                 arguments=()):
        """mounts: {system path: test path}; the program then runs in a mount namespace of its
        own in which each test path is bind-mounted over its system path, so it reads the test's
        files where it reads the system's, and nothing else on the machine sees them."""
        self.desktop = desktop
        command = [PROGRAM, *arguments]
        if respect_file_modes and os.geteuid() == 0:
            # Root reads any file whatever its mode; without these capabilities it does not.
            drop = "-dac_override,-dac_read_search"
            command = ["setpriv", "--bounding-set", drop, "--inh-caps", drop, *command]
        if mounts:
            # Every mount must take before the program starts; each step replaces the process,
            # so the program keeps the process id the test started.
            steps = [f"mount --bind {shlex.quote(source)} {shlex.quote(target)}"
                     for target, source in mounts.items()]
            command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                       " && ".join(steps + ["exec " + shlex.join(command)])]
        # Unless the test reads it, standard error goes to a file, told when the window fails.
        log = None
        if stderr is None:
            handle, log = tempfile.mkstemp(dir=desktop.root, suffix=".stderr")
            stderr = handle
        self.process = subprocess.Popen(command, env={**desktop.env, **(env or {})},
                                        stdout=subprocess.DEVNULL, stderr=stderr)
        if log:
            os.close(handle)
        self.window = wait_until(lambda: self.find_window() or self.process.poll() is not None,
                                 timeout=30)
        if not self.window or self.process.poll() is not None:
            status = self.process.poll()
            said = ""
            if log:
                with open(log, errors="replace") as text:
                    said = text.read()[-2000:]
            raise AssertionError("the Vellumory window did not appear (exit status %s)\n%s%s"
                                 % (status, said, self.stacks()))
        wait_until(lambda: desktop.active_window() == self.window, timeout=10)

    def stacks(self):
        """The program's windows and what each of its threads is doing, for a failure's
        message."""
        if self.process.poll() is not None:
            return ""
        windows = self.desktop.xdotool("search", "--pid", str(self.process.pid)).split()
        said = "".join(self.desktop.run(["xwininfo", "-id", window], check=False)
                       for window in windows)
        said += "managed: %s\n" % self.desktop.client_windows()
        if shutil.which("gdb"):
            said += subprocess.run(
                ["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt 30"],
                capture_output=True, text=True, check=False).stdout
        return said

    def find_window(self, name="^Vellumory$"):
        """The shown window of this run whose title matches the pattern name, or None."""
        # Without --all, xdotool takes windows that meet any one of the conditions.
        ids = self.desktop.xdotool("search", "--all", "--onlyvisible", "--pid",
                                   str(self.process.pid), "--name", name).split()
        return ids[0] if ids else None

    def geometry(self):
        """(x, y, width, height) of the window on screen."""
        out = self.desktop.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in out.splitlines() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout * TIME_SLACK)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise AssertionError("vellumory did not exit")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.wait_exit()


class VellumoryTestCase(unittest.TestCase):
    """A fresh Desktop per test, with helpers to read the note and the settings."""

    def setUp(self):
        self.desktop = Desktop()
        self.apps = []

    def tearDown(self):
        for app in self.apps:
            try:
                app.stop()
            except AssertionError:
                pass
        self.desktop.close()

    def launch(self, **options):
        app = Vellumory(self.desktop, **options)
        self.apps.append(app)
        return app

    def title_bar_items(self, app):
        """The horizontal centres of the things drawn in the title bar, left to right: the
        three window buttons, the menu titles, then the window's title."""
        x, y, width, _ = app.geometry()
        columns = self.desktop.gray_profile(x, y + 5, width, 14, along="columns")
        background = max(set(columns), key=columns.count)
        items, start, last = [], None, None
        for column, value in enumerate(columns):
            if abs(value - background) < 6:
                continue
            if start is None or column - last > 6:
                if start is not None:
                    items.append((start + last) // 2)
                start = column
            last = column
        if start is not None:
            items.append((start + last) // 2)
        return [x + item for item in items]

    def popups(self, app):
        """The program's mapped windows other than the note window, as (x, y, width, height)."""
        ids = self.desktop.xdotool("search", "--onlyvisible", "--pid",
                                   str(app.process.pid)).split()
        found = []
        for window in ids:
            if window == app.window:
                continue
            out = self.desktop.xdotool("getwindowgeometry", "--shell", window)
            values = dict(line.split("=") for line in out.splitlines() if "=" in line)
            # A menu that closed between the search and this query has no geometry left.
            if all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
                found.append(tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))
        return found

    def wait_program_active(self, app):
        """Waits until the program itself has the keyboard, which it takes a moment after the
        window manager names its window the active one. F10 opens the first menu only while
        the note window is active to the program; Escape closes the menu again and leaves the
        keyboard in the note. F10 is pressed again while no menu opens, since a press made
        before the program took the keyboard is lost."""
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == app.window),
                        "the note is not in front")
        shown = len(self.popups(app))

        def menu_opened():
            # Without --clearmodifiers, which would press a lock key that is on.
            self.desktop.xdotool("key", "F10")
            return wait_until(lambda: len(self.popups(app)) > shown, timeout=2)

        self.assertTrue(wait_until(menu_opened), "the program did not take the keyboard")
        self.desktop.xdotool("key", "Escape")
        self.assertTrue(wait_until(lambda: len(self.popups(app)) == shown),
                        "the menu did not close")

    def wait_drawn(self, app):
        """Waits until the note window has drawn itself, its title bar showing the three window
        buttons, the menu titles and its title, and answers those items as title_bar_items
        does. Until its first paint reaches the screen the window is blank there, so what a
        test reads from the screen before that is not the program's look."""
        def drawn():
            items = self.title_bar_items(app)
            return items if len(items) >= 3 + len(MENU_TITLES) else None

        items = wait_until(drawn)
        self.assertTrue(items, "the note window has not drawn its title bar: %s"
                        % self.title_bar_items(app))
        return items

    def choose_menu_item(self, app, title, position):
        """Opens the menu of the title (one of MENU_TITLES) from the title bar and chooses its
        item at position (1 for the first), counting items only."""
        items = self.wait_drawn(app)
        _, y, _, _ = app.geometry()
        self.desktop.xdotool("mousemove", str(items[3 + MENU_TITLES.index(title)]), str(y + 12),
                             "click", "1")
        self.assertTrue(wait_until(lambda: self.popups(app), timeout=10), "no menu opened")
        self.desktop.key(*["Down"] * position, "Return")

    def choose_application_menu_item(self, app, position):
        """Chooses the item at position (1 for the first) of the application menu."""
        self.choose_menu_item(app, MENU_TITLES[0], position)

    def stub_xdg_open(self):
        """Puts an xdg-open first on the program's PATH that only notes each address it is
        given, one a line, in the file it answers."""
        folder = os.path.join(self.desktop.root, "bin")
        os.makedirs(folder, exist_ok=True)
        opened = os.path.join(self.desktop.root, "opened")
        with open(os.path.join(folder, "xdg-open"), "w", encoding="utf-8") as script:
            script.write(f'#!/bin/sh\necho "$1" >> "{opened}"\n')
        os.chmod(os.path.join(folder, "xdg-open"), 0o755)
        self.desktop.env["PATH"] = folder + os.pathsep + self.desktop.env["PATH"]
        return opened

    @property
    def note_path(self):
        return os.path.join(self.desktop.data_home, "Vellumory", "note.md")

    @property
    def conf_path(self):
        return os.path.join(self.desktop.config_home, "Vellumory", "Vellumory.conf")

    def note_bytes(self):
        try:
            with open(self.note_path, "rb") as note:
                return note.read()
        except OSError:
            return None

    def note_text(self):
        data = self.note_bytes()
        if data is None:
            return None
        self.assertTrue(data.startswith(BOM), data[:8])
        return data[len(BOM):].decode("utf-8")

    def setting(self, key):
        parser = configparser.ConfigParser(interpolation=None, strict=False)
        parser.optionxform = str
        parser.read(self.conf_path)
        for section in parser.sections():
            if key in parser[section]:
                return parser[section][key].strip('"')
        return None

    def write_note(self, text):
        os.makedirs(os.path.dirname(self.note_path), exist_ok=True)
        with open(self.note_path, "wb") as note:
            note.write(BOM + text.encode("utf-8"))
