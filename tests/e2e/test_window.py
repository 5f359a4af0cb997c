"""The note window's own title bar and edges under a real window manager: dragging the title bar
moves the window, dragging an edge resizes it, never below the smallest frame, and the frame
comes back at the next launch."""

import os
import unittest

from harness import VellumoryTestCase, wait_until

# The screen the harness's X server has, and the smallest frame a restored window gets.
SCREEN = (1440, 900)
MINIMUM = (320, 200)

# How far inside the window a press lands: below the top edge's grip and within the title bar,
# or within an edge's grip.
TITLE_BAR_Y = 10
EDGE_INSET = 2

# How far the pointer goes on the title bar before the window manager moves the window: further
# than a double click may stray. The window follows the pointer from there.
LEAD_IN = 12


class Window(VellumoryTestCase):
    def drag(self, app, start, offset, expected, lead_in=0):
        """Drags with the left button from start by offset and answers whether the window's
        frame became expected. The pointer first goes lead_in pixels to the right, which only
        starts the drag. The program hands the drag to the window manager once the press (or
        the lead-in) has reached it, and the window manager takes the pointer where it is by then
        as the drag's origin: the pointer steps back and forth by one pixel, from start towards
        the offset, until the frame follows, which tells where the origin is; it then moves to
        the origin plus offset."""
        x, y = start
        unit = tuple((d > 0) - (d < 0) for d in offset)
        before = app.geometry()
        self.desktop.xdotool("mousemove", str(x), str(y))
        self.desktop.xdotool("mousedown", "1")
        try:
            if lead_in:
                x += lead_in
                self.desktop.xdotool("mousemove", str(x), str(y))
            step = [0]

            def nudged():
                step[0] ^= 1
                self.desktop.xdotool("mousemove", str(x + unit[0] * step[0]),
                                     str(y + unit[1] * step[0]))
                return app.geometry() != before

            if not wait_until(nudged, timeout=20, interval=0.1):
                return None
            # A frame that came nearer to the expected one followed a step away from an origin
            # at start; one that went the other way, a step back to start from an origin one
            # pixel on.
            def distance(frame):
                return sum(abs(a - b) for a, b in zip(frame, expected))

            origin = 0 if distance(app.geometry()) < distance(before) else 1
            self.desktop.xdotool("mousemove", str(x + unit[0] * origin + offset[0]),
                                 str(y + unit[1] * origin + offset[1]))
            return wait_until(lambda: app.geometry() == expected, timeout=15)
        finally:
            self.desktop.xdotool("mouseup", "1")

    def maximised(self, app):
        state = self.desktop.run(["xprop", "-id", app.window, "_NET_WM_STATE"], check=False)
        return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state

    def double_click_title_bar(self, app):
        """Double-clicks the empty part of the title bar, right of the title."""
        x, y, width, _ = app.geometry()
        self.desktop.xdotool("mousemove", str(x + width * 3 // 4), str(y + TITLE_BAR_Y))
        self.desktop.xdotool("click", "--repeat", "2", "--delay", "60", "1")

    def test_a_double_click_on_the_title_bar_maximises_and_a_second_restores(self):
        app = self.launch()
        frame = app.geometry()
        self.double_click_title_bar(app)
        self.assertTrue(wait_until(lambda: self.maximised(app) and
                                   app.geometry() == (0, 0) + SCREEN, timeout=15),
                        app.geometry())
        self.double_click_title_bar(app)
        self.assertTrue(wait_until(lambda: not self.maximised(app) and app.geometry() == frame,
                                   timeout=15), app.geometry())

        # A single click there neither moves nor resizes it.
        x, y, width, _ = frame
        self.desktop.xdotool("mousemove", str(x + width * 3 // 4), str(y + TITLE_BAR_Y),
                             "click", "1")
        self.assertEqual(app.geometry(), frame)
        self.assertFalse(self.maximised(app))

    def test_title_bar_and_edges_move_and_resize_and_the_frame_comes_back(self):
        app = self.launch()
        x, y, width, height = app.geometry()
        start = (x + width * 3 // 4, y + TITLE_BAR_Y)
        self.assertTrue(self.drag(app, start, (120, 80), (x + 120, y + 80, width, height),
                                  lead_in=LEAD_IN), app.geometry())

        edges = {
            "right": (lambda x, y, w, h: (x + w - EDGE_INSET, y + h // 2), (90, 0),
                      lambda x, y, w, h: (x, y, w + 90, h)),
            "bottom": (lambda x, y, w, h: (x + w // 2, y + h - EDGE_INSET), (0, 60),
                       lambda x, y, w, h: (x, y, w, h + 60)),
            "left": (lambda x, y, w, h: (x + EDGE_INSET, y + h // 2), (-50, 0),
                     lambda x, y, w, h: (x - 50, y, w + 50, h)),
        }
        for name, (point, offset, frame) in edges.items():
            with self.subTest(name):
                before = app.geometry()
                self.assertTrue(self.drag(app, point(*before), offset, frame(*before)),
                                (before, app.geometry()))

        frame = app.geometry()
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)

        app = self.launch()
        self.assertEqual(app.geometry(), frame)

    def test_dragging_a_corner_stops_at_the_smallest_frame(self):
        app = self.launch()
        x, y, width, height = app.geometry()
        corner = (x + width - EDGE_INSET, y + height - EDGE_INSET)
        self.assertTrue(self.drag(app, corner, (-width, -height), (x, y) + MINIMUM),
                        app.geometry())
        self.assertTrue(wait_until(
            lambda: self.setting("WindowFrame.MainWindow") == f"{x} {y} {MINIMUM[0]} {MINIMUM[1]}",
            timeout=10), self.setting("WindowFrame.MainWindow"))

    def test_huge_and_tiny_saved_frames_give_a_usable_window_on_the_screen(self):
        frames = {
            "0 0 40000 40000": (0, 0) + SCREEN,
            "0 0 2147483647 2147483647": (0, 0) + SCREEN,
            "-5000 -5000 2147483647 2147483647": (0, 0) + SCREEN,
            "10 10 1 1": (10, 10) + MINIMUM,
            "1300 800 400 300": (1040, 600, 400, 300),
        }
        os.makedirs(os.path.dirname(self.conf_path), exist_ok=True)
        for saved, expected in frames.items():
            with self.subTest(saved):
                with open(self.conf_path, "w", encoding="utf-8") as conf:
                    conf.write(f"[General]\nWindowFrame.MainWindow={saved}\n")
                app = self.launch()
                self.assertTrue(wait_until(lambda: app.geometry() == expected, timeout=5),
                                app.geometry())
                self.desktop.key("ctrl+q")
                self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
