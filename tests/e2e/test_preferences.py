"""The Preferences window of the real program: Ctrl+, opens it in front, its recorder takes a new
global shortcut that works at once from another application, the reset link brings Ctrl+Alt+N
back, Escape closes it, and what it saved is still there after a restart."""

import os
import time
import unittest

from harness import VellumoryTestCase, wait_until
from test_look import ARTIFACTS

PREFERENCES = "^Preferences$"

# Centres of the controls in the window's content, from its top-left corner.
RECORDER = (228, 40)
RESET_LINK = (228, 72)
CHECKBOX = (158, 100)

# Time between a click and the keys that follow it.
CLICK_SETTLE = 0.3

# Time given to a shortcut that must do nothing before the test looks.
QUIET = 1.5

# The Preferences item is the third of the application menu.
PREFERENCES_ITEM = 3

# X keycodes of keys by their place on the keyboard: the N of a US layout, Insert, the keypad's 1.
KEY_N, KEY_INSERT, KEY_KP1 = 57, 118, 87

# Keyboard layouts, each with a key recorded under it by its X keycode and the shortcut stored for
# it: the Mac key code of the key at that place (the US semicolon is 41, N 45, Q 12, 2 19) and the
# characters the key types there. With two layouts the first one is in use.
LAYOUTS = [
    ("us", 47, "41:256:;"),
    ("de", 47, "41:256:\u00d6"),
    ("ru", 57, "45:256:\u0422"),
    ("fr", 24, "12:256:A"),
    ("ru,us", 11, "19:256:2"),
]


class Preferences(VellumoryTestCase):
    def setUp(self):
        super().setUp()
        self.write_note("")

    def open_preferences(self, app, by_menu=False):
        self.assertTrue(self.desktop.activate(app.window))
        if by_menu:
            self.choose_application_menu_item(app, PREFERENCES_ITEM)
        else:
            self.desktop.key("ctrl+comma")
        window = wait_until(lambda: app.find_window(PREFERENCES), timeout=20)
        self.assertIsNotNone(window, "the Preferences window did not open")
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == window, timeout=20),
                        "the Preferences window is not in front with the focus")
        return window

    def click(self, window, where):
        self.desktop.xdotool("mousemove", "--window", window, str(where[0]), str(where[1]))
        self.desktop.xdotool("click", "1")

    def record(self, window, keys):
        self.click(window, RECORDER)
        # The program may read the click and the keys in one batch and look at the keys before
        # the click has started the recording; a person is never that fast.
        time.sleep(CLICK_SETTLE)
        self.desktop.key(keys)

    def shot(self, window, name):
        """A screenshot of the window, for a person to look at."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.desktop.run(["import", "-window", window, os.path.join(ARTIFACTS, name)])

    def close_with_escape(self, app):
        self.desktop.key("Escape")
        self.assertTrue(wait_until(lambda: app.find_window(PREFERENCES) is None, timeout=20),
                        "Escape did not close the Preferences window")

    def wait_setting(self, key, value):
        self.assertTrue(wait_until(lambda: self.setting(key) == value, timeout=20),
                        f"{key} is {self.setting(key)!r}, expected {value!r}")

    def assert_shortcut_toggles(self, app, xterm, keys):
        self.assertTrue(self.desktop.activate(xterm.window))
        self.desktop.xdotool("key", keys)
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == app.window, timeout=30),
                        f"{keys} did not bring the note forward")
        self.wait_program_active(app)
        self.desktop.xdotool("key", keys)
        self.assertTrue(wait_until(lambda: app.find_window() is None, timeout=30),
                        f"{keys} did not put the note away")
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == xterm.window,
                                   timeout=30))
        self.desktop.xdotool("key", keys)
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == app.window, timeout=30))

    def assert_shortcut_does_nothing(self, app, xterm, keys):
        self.assertTrue(self.desktop.activate(xterm.window))
        self.desktop.xdotool("key", keys)
        time.sleep(QUIET)
        self.assertEqual(self.desktop.active_window(), xterm.window, f"{keys} still acts")
        self.assertIsNotNone(app.find_window())

    def test_recorded_shortcut_replaces_the_old_one_and_reset_brings_it_back(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        window = self.open_preferences(app)
        self.record(window, "ctrl+shift+k")
        self.wait_setting("GlobalHotkey", "40:768:K")
        self.close_with_escape(app)

        self.assert_shortcut_toggles(app, xterm, "ctrl+shift+k")
        self.assert_shortcut_does_nothing(app, xterm, "ctrl+alt+n")

        window = self.open_preferences(app)
        self.click(window, RESET_LINK)
        self.wait_setting("GlobalHotkey", "45:2304:N")
        self.close_with_escape(app)
        self.assert_shortcut_toggles(app, xterm, "ctrl+alt+n")
        self.assert_shortcut_does_nothing(app, xterm, "ctrl+shift+k")
        app.stop()
        self.assertEqual(app.process.returncode, 0)

    def test_registered_shortcut_records_again_and_settings_survive_a_restart(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        window = self.open_preferences(app)
        self.assertIsNone(self.setting("GlobalHotkey"))

        # The registered shortcut reaches the recorder instead of putting the note away.
        self.record(window, "ctrl+alt+n")
        self.wait_setting("GlobalHotkey", "45:2304:N")
        time.sleep(QUIET)
        self.assertEqual(self.desktop.active_window(), window)
        self.assertIsNotNone(app.find_window())

        self.record(window, "ctrl+shift+k")
        self.wait_setting("GlobalHotkey", "40:768:K")
        self.click(window, CHECKBOX)
        self.wait_setting("Update.NoNotifications", "true")
        self.close_with_escape(app)
        app.stop()
        self.assertEqual(app.process.returncode, 0)

        app = self.launch()
        self.assertEqual(self.setting("GlobalHotkey"), "40:768:K")
        self.assertEqual(self.setting("Update.NoNotifications"), "true")
        self.assert_shortcut_toggles(app, xterm, "ctrl+shift+k")
        app.stop()

    def test_escape_cancels_recording_on_whichever_key_the_layout_puts_it(self):
        app = self.launch()
        # Escape moves to the Caps Lock key (X keycode 66), which a Mac keyboard does not have
        # as a key of its own.
        self.desktop.run(["setxkbmap", "us", "-option", "caps:swapescape"])
        window = self.open_preferences(app)
        self.record(window, "Escape")
        time.sleep(QUIET)
        self.assertIsNone(self.setting("GlobalHotkey"))
        self.close_with_escape(app)
        app.stop()
        self.assertEqual(app.process.returncode, 0)

    def test_a_keypad_key_is_recorded_as_pressed_and_old_labels_still_work(self):
        # An earlier version stored Ctrl+Shift+F12 with the key code for its label.
        os.makedirs(os.path.dirname(self.conf_path), exist_ok=True)
        with open(self.conf_path, "w", encoding="utf-8") as conf:
            conf.write("[General]\nGlobalHotkey=111:768:[111]\n")
        xterm = self.desktop.start_xterm()
        app = self.launch()
        self.assert_shortcut_toggles(app, xterm, "ctrl+shift+F12")
        window = self.open_preferences(app)
        self.shot(window, "recorder-stored-f12.png")

        # Insert has no place on a Mac keyboard: the button says so and recording goes on.
        self.record(window, f"ctrl+{KEY_INSERT}")
        time.sleep(QUIET)
        self.shot(window, "recorder-refused-insert.png")
        self.desktop.key("alt+k")
        time.sleep(QUIET)
        self.shot(window, "recorder-refused-alt-k.png")
        self.assertEqual(self.setting("GlobalHotkey"), "111:768:[111]")

        # With Num Lock off the keypad's 1 moves the caret to the end of the line; the key
        # pressed is still the keypad's 1, at either state of Num Lock.
        self.desktop.set_lock("Num Lock", False)
        self.desktop.key(f"ctrl+{KEY_KP1}")
        self.wait_setting("GlobalHotkey", "83:256:Num 1")
        self.shot(window, "recorder-num-1.png")
        self.record(window, "ctrl+shift+Prior")
        self.wait_setting("GlobalHotkey", "116:768:Page Up")
        self.record(window, f"ctrl+{KEY_KP1}")
        self.wait_setting("GlobalHotkey", "83:256:Num 1")
        self.close_with_escape(app)
        self.assert_shortcut_toggles(app, xterm, f"ctrl+{KEY_KP1}")
        self.assert_shortcut_does_nothing(app, xterm, "ctrl+End")
        self.desktop.set_lock("Num Lock", True)
        self.assert_shortcut_toggles(app, xterm, f"ctrl+{KEY_KP1}")
        app.stop()
        self.assertEqual(app.process.returncode, 0)

    def test_shortcut_keeps_its_place_on_the_keyboard_in_every_layout(self):
        xterm = self.desktop.start_xterm()
        app = self.launch()
        default = f"ctrl+alt+{KEY_N}"
        for layout, key, stored in LAYOUTS:
            with self.subTest(layout):
                # The layout changes while the program runs; the menu opens the Preferences
                # window whatever the layout makes of Ctrl+comma.
                self.desktop.run(["setxkbmap", layout])
                window = self.open_preferences(app, by_menu=True)
                # Insert has no place on a Mac keyboard: recording goes on, nothing is stored,
                # and Escape cancels.
                self.record(window, f"ctrl+{KEY_INSERT}")
                time.sleep(QUIET)
                self.assertIn(self.setting("GlobalHotkey"), (None, "45:2304:N"))
                self.desktop.key("Escape")
                self.close_with_escape(app)
                self.assert_shortcut_toggles(app, xterm, default)

                window = self.open_preferences(app, by_menu=True)
                self.record(window, f"ctrl+{key}")
                self.wait_setting("GlobalHotkey", stored)
                self.close_with_escape(app)
                self.assert_shortcut_toggles(app, xterm, f"ctrl+{key}")

                window = self.open_preferences(app, by_menu=True)
                self.click(window, RESET_LINK)
                self.wait_setting("GlobalHotkey", "45:2304:N")
                self.close_with_escape(app)
        app.stop()
        self.assertEqual(app.process.returncode, 0)


if __name__ == "__main__":
    unittest.main()
