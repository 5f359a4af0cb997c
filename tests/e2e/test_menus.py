"""The menu bar of the real program: the find bar from its keys, and a theme chosen with the
mouse or the keyboard from the Themes menu, previewed while highlighted, kept when chosen and
after a restart."""

import os
import subprocess
import time
import unittest

from harness import MENU_TITLES, VellumoryTestCase, wait_until

ZENBURN = (0x3F, 0x3F, 0x3F)
AYU_DARK = (0x0D, 0x10, 0x17)


def read(path):
    with open(path, encoding="utf-8") as text:
        return text.read()


class Menus(VellumoryTestCase):
    def open_themes_menu(self, app):
        """Clicks "Themes" in the title bar and answers the open menu's frame."""
        items = self.wait_drawn(app)
        _, y, _, _ = app.geometry()
        themes = items[3 + MENU_TITLES.index("Themes")]
        self.desktop.xdotool("mousemove", str(themes), str(y + 12), "click", "1")
        menus = wait_until(lambda: self.popups(app), timeout=10)
        self.assertTrue(menus, "no menu opened")
        # The Themes menu is the one with 35 entries, far taller than any other.
        self.assertGreater(menus[0][3], 400, menus)
        return menus[0]

    def look_before_the_menu(self, app):
        """The editor's colour once the window has drawn itself, before any menu opens."""
        self.wait_drawn(app)
        return self.editor_pixel(app)

    def editor_pixel(self, app):
        x, y, _, height = app.geometry()
        return self.desktop.pixel(x + 20, y + height - 20)

    def test_find_bar_keys_find_and_step_through_the_note(self):
        self.write_note("one needle two needle three\n")
        self.launch()
        self.desktop.key("ctrl+f")
        self.desktop.type("needle")
        self.desktop.key("ctrl+g")
        self.desktop.key("Escape")
        # The second match is selected; typing replaces it in the note.
        self.desktop.type("X")
        self.assertTrue(wait_until(lambda: self.note_text() == "one needle two X three\n",
                                   timeout=10), self.note_bytes())

    def test_theme_chosen_with_the_mouse_shows_at_once_and_survives_a_restart(self):
        app = self.launch()
        before = self.look_before_the_menu(app)
        self.assertNotEqual(before, ZENBURN)

        # Highlighting the last theme, Zenburn, previews it; Escape takes the preview back.
        menu = self.open_themes_menu(app)
        mx, my, mwidth, mheight = menu
        last_item = (str(mx + mwidth // 2), str(my + mheight - 8))
        self.desktop.xdotool("mousemove", *last_item)
        self.assertTrue(wait_until(lambda: self.editor_pixel(app) == ZENBURN, timeout=10),
                        self.editor_pixel(app))
        self.desktop.key("Escape")
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        self.assertTrue(wait_until(lambda: self.editor_pixel(app) == before, timeout=10),
                        f"{self.editor_pixel(app)}, not {before}")
        self.assertIsNone(self.setting("ThemeName"))

        # Chosen with a click, it stays after the menu has closed and is saved.
        menu = self.open_themes_menu(app)
        mx, my, mwidth, mheight = menu
        self.desktop.xdotool("mousemove", str(mx + mwidth // 2), str(my + mheight - 8))
        self.desktop.xdotool("click", "1")
        self.assertTrue(wait_until(lambda: self.setting("ThemeName") == "Zenburn", timeout=10))
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        time.sleep(0.5)
        self.assertEqual(self.editor_pixel(app), ZENBURN)

        self.desktop.key("ctrl+q")
        app.wait_exit()
        app = self.launch()
        self.assertTrue(wait_until(lambda: self.editor_pixel(app) == ZENBURN, timeout=10),
                        self.editor_pixel(app))

    def test_theme_chosen_from_the_keyboard_is_stored(self):
        self.write_note("")
        app = self.launch()
        before = self.look_before_the_menu(app)

        # F10 opens the first menu; Right twice reaches Themes with its first item highlighted,
        # and the fourth theme down, Ayu Dark, previews as the highlight reaches it.
        self.desktop.key("F10")
        self.assertTrue(wait_until(lambda: self.popups(app), timeout=10), "F10 opened no menu")
        self.desktop.key("Right", "Right")
        # One read each time: between two reads the Edit menu can close before Themes opens.
        self.assertTrue(wait_until(lambda: any(frame[3] > 400 for frame in self.popups(app)),
                                   timeout=10), self.popups(app))
        self.desktop.key(*["Down"] * 4)
        self.assertTrue(wait_until(lambda: self.editor_pixel(app) == AYU_DARK, timeout=10),
                        self.editor_pixel(app))
        # Escape closes it, takes the preview back and leaves the keyboard with the note.
        self.desktop.key("Escape")
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        self.assertTrue(wait_until(lambda: self.editor_pixel(app) == before, timeout=10),
                        f"{self.editor_pixel(app)}, not {before}")
        self.desktop.type("x")
        self.assertTrue(wait_until(lambda: self.note_text() == "x", timeout=10),
                        self.note_bytes())
        self.assertIsNone(self.setting("ThemeName"))

        # A lone Alt opens the first menu too, and Escape again leaves the keyboard to the note.
        self.desktop.key("Alt")
        self.assertTrue(wait_until(lambda: self.popups(app), timeout=10), "Alt opened no menu")
        self.desktop.key("Escape")
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        self.desktop.type("w")
        self.assertTrue(wait_until(lambda: self.note_text() == "xw", timeout=10),
                        self.note_bytes())

        # Alt+T opens Themes itself; Return chooses the highlighted theme.
        self.desktop.key("alt+t")
        self.assertTrue(wait_until(lambda: self.popups(app), timeout=10), "Alt+T opened no menu")
        self.desktop.key(*["Down"] * 4, "Return")
        self.assertTrue(wait_until(lambda: self.setting("ThemeName") == "Ayu Dark", timeout=10))
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        self.assertEqual(self.editor_pixel(app), AYU_DARK)
        self.desktop.type("y")
        self.assertTrue(wait_until(lambda: self.note_text() == "xwy", timeout=10),
                        self.note_bytes())

    def test_show_note_in_file_manager_asks_the_file_manager_then_opens_the_folder(self):
        self.write_note("")
        opened = self.stub_xdg_open()
        # Every call for a file manager on the session bus, which nobody answers here.
        calls = os.path.join(self.desktop.root, "file-manager-calls")
        with open(calls, "w", encoding="utf-8") as out:
            monitor = subprocess.Popen(
                ["stdbuf", "-oL", "dbus-monitor",
                 "type='method_call',interface='org.freedesktop.FileManager1'"],
                env=self.desktop.env, stdout=out, stderr=subprocess.DEVNULL)
        self.desktop.processes.append(monitor)
        # The monitor has taken its place on the bus once it has given up its name.
        self.assertTrue(wait_until(lambda: "NameLost" in read(calls)), "dbus-monitor is not up")
        app = self.launch()
        self.choose_menu_item(app, "Help", 2)
        folder = os.path.dirname(self.note_path)
        self.assertTrue(wait_until(lambda: os.path.exists(opened)), "no folder was opened")
        self.assertTrue(wait_until(lambda: "member=ShowItems" in read(calls)), read(calls))
        self.assertIn(f'string "file://{self.note_path}"', read(calls))
        self.assertTrue(wait_until(lambda: read(opened) == f"file://{folder}\n"), read(opened))

    def test_hide_others_minimises_the_other_applications(self):
        other = subprocess.Popen(["xterm", "-title", "other"], env=self.desktop.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            terminal = wait_until(lambda: self.desktop.xdotool(
                "search", "--onlyvisible", "--name", "^other$"), timeout=15)
            self.assertTrue(terminal, "the terminal did not appear")
            app = self.launch()
            # About, Check for Updates, Preferences, Hide Vellumory, Hide Others.
            self.choose_application_menu_item(app, 5)
            self.assertTrue(wait_until(lambda: "Iconic" in self.desktop.run(
                ["xprop", "-id", terminal, "WM_STATE"], check=False), timeout=10))
            self.assertIn(app.window, self.desktop.xdotool("search", "--onlyvisible", "--name",
                                                           "^Vellumory$").split())

            # Its key is Ctrl+Alt+H, apart from Ctrl+H, which hides Vellumory.
            self.assertTrue(self.desktop.activate(terminal))
            self.assertTrue(self.desktop.activate(app.window))
            self.wait_program_active(app)
            self.desktop.key("ctrl+alt+h")
            self.assertTrue(wait_until(lambda: "Iconic" in self.desktop.run(
                ["xprop", "-id", terminal, "WM_STATE"], check=False), timeout=10))
            self.assertEqual(self.desktop.active_window(), app.window)
        finally:
            other.terminate()
            other.wait(10)


if __name__ == "__main__":
    unittest.main()
