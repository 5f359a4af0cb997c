"""How the real program looks on an X desktop: title-bar text that reads over the gradient
behind it, the program's own icon on its window, a message when there is no display, and
screenshots of the welcome note in three looks, kept for a person to look at."""

import os
import subprocess
import time
import unittest

from harness import PROGRAM, VellumoryTestCase, wait_until

# Where the screenshots are kept: the build folder when run by CTest.
ARTIFACTS = os.environ.get("VELLUMORY_ARTIFACTS",
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "build-tests", "e2e-screenshots"))

# Colours of the program's icon: the page and the start of its title-bar gradient.
ICON_PAGE = (0xFB, 0xF7, 0xEE)
ICON_BAR = (0x8B, 0x5C, 0xF6)


class Look(VellumoryTestCase):
    def write_settings(self, **values):
        os.makedirs(os.path.dirname(self.conf_path), exist_ok=True)
        with open(self.conf_path, "w", encoding="utf-8") as conf:
            conf.write("[General]\n")
            for key, value in values.items():
                conf.write(f"{key}={value}\n")

    def window_shot(self, app, path):
        x, y, width, height = app.geometry()
        self.desktop.run(["import", "-window", "root", "-crop",
                          f"{width}x{height}+{x}+{y}", "+repage", path])

    def title_bar_grays(self, app, height=24):
        """The grey levels of the title-bar strip, row by row."""
        x, y, width, _ = app.geometry()
        raw = subprocess.run(
            ["bash", "-c", f"import -window root -crop {width}x{height}+{x}+{y} png:- | "
                           "convert png:- -colorspace gray -depth 8 gray:-"],
            env=self.desktop.env, capture_output=True, check=True).stdout
        return [raw[row * width:(row + 1) * width] for row in range(height)]

    def test_title_bar_text_is_light_on_a_dark_gradient_and_dark_on_a_light_one(self):
        for preset, light_text in (("Cosmic", True), ("Galaxy", True), ("Arctic", False)):
            with self.subTest(preset):
                self.write_settings(TitleBarGradientName=preset)
                app = self.launch()
                time.sleep(0.5)
                rows = self.title_bar_grays(app)
                values = [value for row in rows for value in row]
                if light_text:
                    # The gradient is dark everywhere; the texts and glyphs are near white.
                    self.assertGreater(sum(1 for v in values if v > 200), 150)
                    self.assertEqual(sum(1 for v in values if v < 10), 0)
                else:
                    self.assertGreater(sum(1 for v in values if v < 50), 150)
                    self.assertEqual(sum(1 for v in values if v > 245), 0)
                self.desktop.key("ctrl+q")
                app.wait_exit()
                self.apps.remove(app)

    def test_the_window_carries_the_programs_icon(self):
        app = self.launch()
        # As numbers, not as xprop's drawing of them.
        out = self.desktop.run(["xprop", "-id", app.window, "-f", "_NET_WM_ICON", "32c",
                                "=$0+", "_NET_WM_ICON"])
        self.assertIn("=", out, out)
        numbers = [int(n) for n in out.split("=", 1)[1].replace(",", " ").split()]
        # Icons one after another: width, height, then width * height ARGB pixels.
        icons, i = [], 0
        while i + 2 <= len(numbers):
            width, height = numbers[i], numbers[i + 1]
            icons.append((width, height, numbers[i + 2:i + 2 + width * height]))
            i += 2 + width * height
        self.assertTrue(icons)
        width, height, pixels = max(icons, key=lambda icon: icon[0])
        self.assertGreaterEqual(width, 32)

        def rgb(x, y):
            argb = pixels[y * width + x]
            return ((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)

        def near(a, b):
            return all(abs(p - q) <= 8 for p, q in zip(a, b))

        self.assertTrue(near(rgb(width // 2, height * 3 // 4), ICON_PAGE),
                        rgb(width // 2, height * 3 // 4))
        # Near the left end of the icon's bar, at (16, 16) of its 128 by 128 drawing.
        self.assertTrue(near(rgb(width // 8, height // 8), ICON_BAR), rgb(width // 8, height // 8))

    def test_without_a_display_it_says_why_and_fails(self):
        env = dict(self.desktop.env)
        env.pop("DISPLAY")
        env["QT_QPA_PLATFORM"] = "xcb"
        result = subprocess.run([PROGRAM], env=env, capture_output=True, text=True, timeout=60)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("vellumory: ", result.stderr)
        self.assertIn("display", result.stderr.lower())
        self.assertFalse(os.path.exists(self.note_path))

    def test_screenshots_of_the_welcome_note_in_three_looks(self):
        os.makedirs(ARTIFACTS, exist_ok=True)
        looks = (
            ("light", {"ThemeName": "GitHub Light", "TitleBarGradientName": "None"}, (255, 255, 255)),
            ("dark", {"ThemeName": "Dracula", "TitleBarGradientName": "None"}, (0x28, 0x2A, 0x36)),
            ("gradient", {"ThemeName": "Nord", "TitleBarGradientName": "Midnight"},
             (0x2E, 0x34, 0x40)),
        )
        for name, settings, background in looks:
            with self.subTest(name):
                if os.path.exists(self.note_path):
                    os.remove(self.note_path)
                self.write_settings(**settings)
                app = self.launch()
                x, y, width, height = app.geometry()
                self.assertTrue(
                    wait_until(lambda: self.desktop.pixel(x + width - 30, y + height - 10)
                               == background, timeout=10),
                    self.desktop.pixel(x + width - 30, y + height - 10))
                time.sleep(0.5)
                path = os.path.join(ARTIFACTS, f"welcome-{name}.png")
                self.window_shot(app, path)
                self.assertGreater(os.path.getsize(path), 1000)
                self.desktop.key("ctrl+q")
                app.wait_exit()
                self.apps.remove(app)


if __name__ == "__main__":
    unittest.main()
