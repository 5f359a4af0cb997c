"""The two look panels of the real program: "Customize Theme…" changes the opacity and the line
spacing, saved at once and kept after a restart; "Custom…" under Title Bar Style takes over the
title bar's preset colours without changing how it looks."""

import os
import subprocess
import time
import unittest

import test_look
import test_menus
from harness import Desktop, VellumoryTestCase, wait_until

# Ocean's two title-bar colours as channel bytes.
OCEAN = ((0x02, 0x77, 0xBD), (0x00, 0xBC, 0xD4))
# The X keycode of the key that types W on a US layout.
KEY_W = 25
NOTE = "".join(f"line {n} of the note MMMM\n" for n in range(1, 13))


class LookPanels(VellumoryTestCase):
    themes_x = None

    def write_settings(self, **values):
        path = self.conf_path
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as conf:
            conf.write("[General]\n")
            for key, value in values.items():
                conf.write(f"{key}={value}\n")

    def find_window(self, app, title):
        ids = self.desktop.xdotool("search", "--all", "--onlyvisible", "--pid",
                                   str(app.process.pid), "--name", f"^{title}$").split()
        return ids[0] if ids else None

    def focused_window(self, app, title):
        """Waits until a window of the program with that title has the focus; answers it."""
        active = wait_until(
            lambda: self.desktop.active_window() if self.desktop.xdotool(
                "getactivewindow", "getwindowname") == title else None, timeout=15)
        self.assertTrue(active, f"no {title} window came to the front with the focus")
        return active

    def window_geometry(self, window):
        """(x, y, width, height) of the window's content on screen, inside the frame the window
        manager gives it."""
        out = self.desktop.run(["xwininfo", "-id", window])
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(values[k].strip()) for k in (
            "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def open_themes_menu(self, app):
        """Clicks "Themes" in the title bar and answers the open menu's frame. The title's place
        is read once, while the title bar is plain."""
        x, y, _, _ = app.geometry()
        if self.themes_x is None:
            items = self.wait_drawn(app)
            self.themes_x = items[3 + test_menus.MENU_TITLES.index("Themes")] - x
        self.desktop.xdotool("mousemove", str(x + self.themes_x), str(y + 12), "click", "1")
        menus = wait_until(lambda: self.popups(app), timeout=10)
        self.assertTrue(menus, "no menu opened")
        return max(menus, key=lambda frame: frame[3])

    def title_bar_items(self, app):
        return test_menus.Menus.title_bar_items(self, app)

    def popups(self, app):
        return test_menus.Menus.popups(self, app)

    def text_line_tops(self, app):
        """The screen rows at which the note's text lines start, read from a band of the
        editor: rows whose average differs from the background begin a line after a gap."""
        x, y, width, height = app.geometry()
        top = y + 40
        # Left of the panels, which open in the middle of the screen.
        rows = self.desktop.gray_profile(x + 10, top, 140, height - 60)
        background = max(set(rows), key=rows.count)
        tops, inside = [], False
        for row, value in enumerate(rows):
            ink = abs(value - background) > 3
            if ink and not inside:
                tops.append(top + row)
            inside = ink
        return tops

    def line_pitch(self, app):
        tops = self.text_line_tops(app)
        self.assertGreaterEqual(len(tops), 6, tops)
        # The caret sits on the first line; the later ones are plain text.
        steps = [b - a for a, b in zip(tops[1:], tops[2:6])]
        return sum(steps) / len(steps)

    def test_customize_theme_saves_opacity_and_spacing_and_keeps_them(self):
        self.write_note(NOTE)
        self.write_settings(ThemeName="Nord", HighlightCurrentLine="false")
        app = self.launch()
        wait_until(lambda: len(self.text_line_tops(app)) >= 6, timeout=10)
        pitch_before = self.line_pitch(app)

        # Themes > "Customize Theme…" (the second entry) with the keyboard.
        self.open_themes_menu(app)
        self.desktop.key("Down", "Down", "Return")
        panel = self.focused_window(app, "Customize Theme")
        px, py, pwidth, pheight = self.window_geometry(panel)
        self.assertEqual((pwidth, pheight), (340, 318))

        # The opacity slider (140, 85, 120, 20 from the bottom left): click its knob at the
        # right end, then 15 steps to the left.
        self.desktop.xdotool("mousemove", str(px + 140 + 114), str(py + 318 - 85 - 10),
                             "click", "1")
        self.desktop.key(*["Left"] * 15)
        self.assertTrue(wait_until(
            lambda: abs(float(self.setting("WindowOpacity") or 0) - 0.85) < 1e-4, timeout=10),
            self.setting("WindowOpacity"))

        # The line-spacing slider (140, 49, 120, 20): its knob at the left end, then to the end.
        self.desktop.xdotool("mousemove", str(px + 140 + 6), str(py + 318 - 49 - 10),
                             "click", "1")
        self.desktop.key("End")
        self.assertTrue(wait_until(lambda: self.setting("LineSpacing") == "1.2", timeout=10),
                        self.setting("LineSpacing"))
        self.assertAlmostEqual(float(self.setting("WindowOpacity")), 0.85, delta=1e-4)
        self.assertEqual(self.setting("HighlightCurrentLine"), "false")
        self.assertIsNone(self.setting("CustomBackground"))
        # The editor shows the new spacing once it has drawn itself again.
        self.assertTrue(wait_until(
            lambda: abs(self.line_pitch(app) / pitch_before - 1.2) <= 0.06, timeout=10),
            (self.line_pitch(app), pitch_before))
        pitch_after = self.line_pitch(app)

        # Moved, closed as the window manager closes windows, and opened again, the panel comes
        # back where the user left it, showing the saved values.
        self.desktop.xdotool("windowmove", panel, "200", "150")
        moved = wait_until(lambda: self.window_geometry(panel)[:2] != (px, py) and
                           self.window_geometry(panel), timeout=10)
        self.assertTrue(moved)
        self.desktop.key("alt+F4")
        self.assertTrue(wait_until(lambda: not self.find_window(app, "Customize Theme"),
                                   timeout=10))
        self.open_themes_menu(app)
        self.desktop.key("Down", "Down", "Return")
        panel = self.focused_window(app, "Customize Theme")
        self.assertEqual(self.window_geometry(panel), moved)
        # Escape closes it as every other window of the program.
        self.desktop.key("Escape")
        self.assertTrue(wait_until(lambda: not self.find_window(app, "Customize Theme"),
                                   timeout=10))
        # The note pad quits and starts again with the same look.
        self.desktop.key("ctrl+q")
        app.wait_exit()
        app = self.launch()
        # The window shows before the note's text is drawn in it.
        self.assertTrue(wait_until(lambda: len(self.text_line_tops(app)) >= 6, timeout=10))
        self.assertTrue(wait_until(
            lambda: abs(self.line_pitch(app) - pitch_after) < 1.5, timeout=10),
            (self.line_pitch(app), pitch_after))
        self.assertAlmostEqual(float(self.setting("WindowOpacity")), 0.85, delta=1e-4)

    def title_bar_strip(self, app):
        """The top row of the note window's title-bar strip, above the buttons and texts (which
        dim while another window has the focus), as a list of channel values."""
        x, y, width, _ = app.geometry()
        # The pointer away from the menu titles, which light up under it.
        self.desktop.xdotool("mousemove", "0", "0")
        time.sleep(0.3)
        raw = subprocess.run(
            ["bash", "-c",
             f"import -window root -crop {width}x1+{x}+{y + 1} png:- | "
             f"convert png:- -depth 8 rgb:-"],
            env=self.desktop.env, capture_output=True, check=True).stdout
        return list(raw)

    def check_marks(self, menu):
        """The vertical centres of the check marks in the column of check boxes of an open
        menu."""
        mx, my, _, mheight = menu
        rows = self.desktop.gray_profile(mx + 12, my, 6, mheight)
        background = max(set(rows), key=rows.count)
        # Every checkable entry has a box; only a check mark fills several rows inside it.
        marks, start = [], None
        for row, value in enumerate(rows + [background]):
            ink = abs(value - background) > 20
            if ink and start is None:
                start = row
            elif not ink and start is not None:
                if row - start >= 4:
                    marks.append(my + (start + row) // 2)
                start = None
        return marks

    def open_title_bar_menu(self, app):
        """Opens Themes > Title Bar Style with the pointer, so no entry is highlighted, and
        answers the submenu's frame."""
        themes = self.open_themes_menu(app)
        tx, ty, twidth, _ = themes
        self.desktop.xdotool("mousemove", str(tx + twidth // 2), str(ty + 14))
        menus = wait_until(lambda: len(self.popups(app)) >= 2 and self.popups(app), timeout=10)
        self.assertTrue(menus, "the Title Bar Style menu did not open")
        return [m for m in menus if m != themes][0]

    def checked_title_bar_style(self, app):
        """Where the one check mark of the Title Bar Style menu lies, as a share of the menu's
        height from its top; the menus are closed again."""
        submenu = self.open_title_bar_menu(app)
        marks = self.check_marks(submenu)
        self.desktop.key("Escape", "Escape")
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        self.assertEqual(len(marks), 1, marks)
        _, sy, _, sheight = submenu
        return (marks[0] - sy) / sheight

    def test_custom_takes_the_preset_colours_and_keeps_the_look(self):
        self.write_settings(ThemeName="Tokyo Night")
        app = self.launch()
        # Themes > Title Bar Style > "Ocean", the fifth entry from the end, with the keyboard.
        self.open_themes_menu(app)
        self.desktop.key("Down", "Right", *["Up"] * 5, "Return")
        self.assertTrue(wait_until(lambda: self.setting("TitleBarGradientName") == "Ocean",
                                   timeout=10), self.setting("TitleBarGradientName"))
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))
        time.sleep(0.5)
        strip_before = self.title_bar_strip(app)

        self.assertGreater(self.checked_title_bar_style(app), 0.5, "Ocean, far down")

        # Themes > Title Bar Style > "Custom…", the third entry, with the keyboard.
        self.open_themes_menu(app)
        self.desktop.key("Down", "Right", "Down", "Down", "Return")
        panel = self.focused_window(app, "Custom Title Bar Gradient")
        self.assertEqual(self.window_geometry(panel)[2:], (280, 108))
        self.assertTrue(wait_until(lambda: self.setting("TitleBarGradientName") == "Custom",
                                   timeout=10))
        for key, channels in zip(("CustomTitleBarStart", "CustomTitleBarEnd"), OCEAN):
            stored = [float(v) for v in self.setting(key).split(",")]
            self.assertEqual(len(stored), 4, stored)
            for value, byte in zip(stored, channels + (255,)):
                self.assertAlmostEqual(value, byte / 255, delta=1e-6)
        # The same gradient; a repaint of part of it may round a channel the other way.
        strip_after = self.title_bar_strip(app)
        self.assertEqual(len(strip_after), len(strip_before))
        self.assertLessEqual(max(abs(a - b) for a, b in zip(strip_after, strip_before)), 2)

        self.desktop.key("alt+F4")
        self.assertTrue(wait_until(
            lambda: not self.find_window(app, "Custom Title Bar Gradient"), timeout=10))
        self.assertEqual(self.setting("TitleBarGradientName"), "Custom")

        # "Custom…", the third entry, now carries the only check mark.
        self.assertLess(self.checked_title_bar_style(app), 0.15)

        # Ctrl+W closes it too, also under a layout whose W key types a Cyrillic letter.
        self.desktop.run(["setxkbmap", "ru,us"])
        self.open_themes_menu(app)
        self.desktop.key("Down", "Right", "Down", "Down", "Return")
        self.focused_window(app, "Custom Title Bar Gradient")
        self.desktop.key(f"ctrl+{KEY_W}")
        self.assertTrue(wait_until(
            lambda: not self.find_window(app, "Custom Title Bar Gradient"), timeout=10))
        self.assertEqual(self.setting("TitleBarGradientName"), "Custom")


# What the Customize Theme window shows of its controls, as frames from its content's bottom
# left: the wells with their labels, the check box's title, the sliders with their labels and
# values, and the reset button.
CUSTOMIZE_THEME_CONTROLS = (
    [(16, y, 44, 22) for y in (264, 228, 192, 156, 120)]
    + [(68, y, 70, 17) for y in (267, 231, 195, 159)]
    + [(68, 121, 140, 18)]
    + [frame for y in (85, 49)
       for frame in ((16, y + 2, 70, 17), (140, y, 120, 20), (266, y + 2, 46, 17))]
    + [(140, 16, 160, 20)])


class ColourPanelOnASmallScreen(VellumoryTestCase):
    """On a 1280 × 800 screen the colour panel has no room beside the Customize Theme window:
    it opens on the screen where it covers none of that window's controls."""
    themes_x = None

    def setUp(self):
        self.desktop = Desktop(1280, 800)
        self.apps = []

    def test_the_colour_panel_leaves_every_control_in_sight(self):
        app = self.launch()
        LookPanels.open_themes_menu(self, app)
        self.desktop.key("Down", "Down", "Return")
        panel = LookPanels.focused_window(self, app, "Customize Theme")
        px, py, _, pheight = LookPanels.window_geometry(self, panel)
        # The background well (16, 264, 44, 22 from the bottom left).
        self.desktop.xdotool("mousemove", str(px + 38), str(py + pheight - 264 - 11),
                             "click", "1")
        colours = wait_until(lambda: LookPanels.find_window(self, app, "Colors"), timeout=15)
        self.assertTrue(colours, "the colour panel did not open")
        cx, cy, cwidth, cheight = LookPanels.window_geometry(self, colours)
        self.assertTrue(0 <= cx and cx + cwidth <= 1280 and 0 <= cy and cy + cheight <= 800,
                        (cx, cy, cwidth, cheight))
        for x, y, width, height in CUSTOMIZE_THEME_CONTROLS:
            left, top = px + x, py + pheight - y - height
            apart = (cx >= left + width or cx + cwidth <= left or cy >= top + height or
                     cy + cheight <= top)
            self.assertTrue(apart, ((cx, cy, cwidth, cheight), (px, py), (x, y, width, height)))
        os.makedirs(test_look.ARTIFACTS, exist_ok=True)
        self.desktop.screenshot(os.path.join(test_look.ARTIFACTS, "colour-panel-1280x800.png"))


if __name__ == "__main__":
    unittest.main()
