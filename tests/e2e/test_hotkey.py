"""The global shortcut Ctrl+Alt+N of the real program: it brings the note window forward from
another application and puts it away again, handing the focus back."""

import os
import subprocess
import sys
import time
import unittest

from harness import PROGRAM, VellumoryTestCase, wait_until

SHORTCUT = "ctrl+alt+n"

# Another client taking a key combination on the root window with Xlib, as a desktop's own
# shortcut daemon would, and keeping it until its input closes. argv[1] is the modifier mask.
GRABBER = r"""
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                       ctypes.c_int, ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(display)
keycode = x.XKeysymToKeycode(display, x.XStringToKeysym(b"n"))
GRAB_MODE_ASYNC = 1
x.XGrabKey(display, keycode, int(sys.argv[1]), root, 1, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC)
x.XSync(display, 0)
print("ready", flush=True)
sys.stdin.read()
"""

LOCK_MASK, CONTROL_MASK, MOD1_MASK = 0x2, 0x4, 0x8
# The workspace number of a window shown on every workspace.
ALL_WORKSPACES = 0xFFFFFFFF


class Hotkey(VellumoryTestCase):
    def setUp(self):
        super().setUp()
        self.write_note("")

    def press(self, keys=SHORTCUT):
        # Without --clearmodifiers, which would turn CapsLock off for the press.
        self.desktop.xdotool("key", keys)

    def assert_active(self, window):
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == window, timeout=30),
                        f"active window {self.desktop.active_window()}, expected {window}")

    def assert_note_in_front(self, app):
        self.assert_active(app.window)
        self.assertIsNotNone(app.find_window())
        # A press that is to put the note away finds the program active.
        self.wait_program_active(app)

    def assert_note_hidden(self, app):
        self.assertTrue(wait_until(lambda: app.find_window() is None, timeout=30),
                        "the note is still shown")
        self.assertIsNone(app.process.poll(), "the program ended")

    def assert_typing_reaches_note(self, typed, expected):
        self.desktop.type(typed)
        self.assertTrue(wait_until(lambda: self.note_text() == expected, timeout=20),
                        self.note_bytes())

    def assert_typing_reaches(self, xterm, line):
        before = xterm.received()
        self.desktop.type(line + "\n")
        self.assertTrue(wait_until(lambda: xterm.received() == before + line + "\n", timeout=20),
                        xterm.received())

    def quit(self, app):
        app.stop()
        self.assertEqual(app.process.returncode, 0)

    def test_shortcut_brings_the_note_forward_and_hands_the_focus_back(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        self.assertTrue(self.desktop.activate(xterm.window))

        self.press()
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note("hello", "hello")

        self.press()
        self.assert_note_hidden(app)
        self.assert_active(xterm.window)
        self.assert_typing_reaches(xterm, "for the terminal")
        self.assertEqual(self.note_text(), "hello")

        self.press()
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note(" again", "hello again")
        self.quit(app)

    def test_lock_keys_leave_the_shortcut_working(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        for lock in ("Caps Lock", "Num Lock"):
            with self.subTest(lock):
                self.assertTrue(self.desktop.activate(xterm.window))
                self.desktop.set_lock(lock, True)
                self.press()
                self.assert_note_in_front(app)
                self.press()
                self.assert_note_hidden(app)
                self.assert_active(xterm.window)
                self.desktop.set_lock(lock, False)
                self.press()
                self.assert_note_in_front(app)
        self.quit(app)

    def test_shift_makes_another_shortcut(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        self.assertTrue(self.desktop.activate(xterm.window))
        # Were Shift ignored, the first press would bring the note forward and the second put it
        # away again, and the typing would not reach the note or leave it in front.
        self.press("ctrl+alt+shift+n")
        self.press()
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note("x", "x")
        self.assertEqual(self.desktop.active_window(), app.window)
        self.assertIsNotNone(app.find_window())
        self.quit(app)

    def test_held_shortcut_toggles_once(self):
        app = self.launch()
        self.assert_note_in_front(app)
        self.assertIn("auto repeat:  on", self.desktop.run(["xset", "q"]))
        # xev reports every map and unmap of the note window while the shortcut is held past
        # the auto-repeat delay, which makes the X server repeat it.
        events = os.path.join(self.desktop.root, "structure.txt")
        with open(events, "w") as out:
            watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", app.window, "-event",
                                        "structure"], env=self.desktop.env, stdout=out)
        time.sleep(0.5)
        self.desktop.xdotool("keydown", SHORTCUT)
        time.sleep(2)
        self.desktop.xdotool("keyup", SHORTCUT)
        self.assert_note_hidden(app)
        time.sleep(1)
        watcher.terminate()
        watcher.wait(10)
        with open(events) as seen:
            log = seen.read()
        self.assertEqual((log.count("UnmapNotify"), log.count("MapNotify")), (1, 0), log)

        self.press()
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note("once", "once")
        self.quit(app)

    def test_reopen_shows_the_window_hidden_by_the_shortcut(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        self.press()
        self.assert_note_hidden(app)
        self.assert_active(xterm.window)

        second = subprocess.run([PROGRAM], env=self.desktop.env, capture_output=True,
                                timeout=120)
        self.assertEqual(second.returncode, 0)
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note("back", "back")
        self.quit(app)

    def test_hiding_after_the_previous_application_quit(self):
        first = self.desktop.start_xterm()
        recent = self.desktop.start_xterm()
        previous = self.desktop.start_xterm()
        app = self.launch()
        for xterm in (first, recent, previous):
            self.assertTrue(self.desktop.activate(xterm.window))
        self.press()
        self.assert_note_in_front(app)
        previous.quit()

        # The window manager on its own would focus the most recently active terminal; the
        # program hands the focus to the first regular application it finds instead.
        self.press()
        self.assert_note_hidden(app)
        self.assert_active(first.window)

        self.press()
        self.assert_note_in_front(app)
        first.quit()
        recent.quit()
        self.press()
        self.assert_note_hidden(app)

        self.press()
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note("still here", "still here")
        self.quit(app)

    def current_workspace(self):
        return int(self.desktop.xdotool("get_desktop"))

    def workspace_of(self, window):
        """The workspace the window manager has put window on (_NET_WM_DESKTOP), or None."""
        out = self.desktop.run(["xprop", "-id", window, "_NET_WM_DESKTOP"], check=False)
        return int(out.split("=")[1]) if "=" in out else None

    def press_on_another_workspace(self, note_workspace):
        """Puts the note on note_workspace, goes to workspace 2 of four, where a terminal has
        the focus, and presses the shortcut there; the program and the terminal."""
        self.desktop.xdotool("set_num_desktops", "4")
        self.assertTrue(wait_until(lambda: self.desktop.xdotool("get_num_desktops") == "4"))
        app = self.launch()
        self.assert_active(app.window)
        self.desktop.xdotool("set_desktop_for_window", app.window, str(note_workspace))
        self.assertTrue(wait_until(lambda: self.workspace_of(app.window) == note_workspace))
        self.desktop.xdotool("set_desktop", "2")
        self.assertTrue(wait_until(lambda: self.current_workspace() == 2))
        xterm = self.desktop.start_xterm()
        self.assert_active(xterm.window)
        self.press()
        return app, xterm

    def test_shortcut_fetches_the_note_from_another_workspace(self):
        app, xterm = self.press_on_another_workspace(0)
        self.assert_note_in_front(app)
        self.assertEqual(self.current_workspace(), 2)
        self.assertEqual(self.workspace_of(app.window), 2)
        self.assert_typing_reaches_note("here", "here")

        self.press()
        self.assert_note_hidden(app)
        self.assert_active(xterm.window)
        self.assertEqual(self.current_workspace(), 2)
        self.quit(app)

    def test_a_note_on_every_workspace_stays_there(self):
        app, xterm = self.press_on_another_workspace(ALL_WORKSPACES)
        self.assert_note_in_front(app)
        self.assertEqual(self.current_workspace(), 2)
        self.assertEqual(self.workspace_of(app.window), ALL_WORKSPACES)
        self.assert_typing_reaches_note("everywhere", "everywhere")

        self.press()
        self.assert_note_hidden(app)
        self.assert_active(xterm.window)
        self.quit(app)

    def start_grabber(self, modifiers):
        grabber = subprocess.Popen([sys.executable, "-c", GRABBER, str(modifiers)],
                                   env=self.desktop.env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        self.addCleanup(grabber.communicate, timeout=10)
        self.assertEqual(grabber.stdout.readline().strip(), "ready")
        return grabber

    def test_shortcut_held_by_another_client(self):
        self.start_grabber(CONTROL_MASK | MOD1_MASK)
        app = self.launch()
        self.assert_note_in_front(app)
        self.press()
        self.assert_typing_reaches_note("saved", "saved")
        self.assertEqual(self.desktop.active_window(), app.window)
        self.assertIsNotNone(app.find_window())
        self.quit(app)

    def test_lock_variant_held_by_another_client(self):
        self.start_grabber(CONTROL_MASK | MOD1_MASK | LOCK_MASK)
        xterm = self.desktop.start_xterm()
        app = self.launch()
        self.assertTrue(self.desktop.activate(xterm.window))
        self.press()
        self.assert_note_in_front(app)
        self.press()
        self.assert_note_hidden(app)

        # With CapsLock on, the press goes to the other client and the note stays away.
        self.desktop.set_lock("Caps Lock", True)
        self.press()
        self.desktop.set_lock("Caps Lock", False)
        self.press()
        self.assert_note_in_front(app)
        self.assert_typing_reaches_note("x", "x")
        self.assertEqual(self.desktop.active_window(), app.window)
        self.quit(app)


if __name__ == "__main__":
    unittest.main()
