"""Launch, autosave, quit and restore of the real program."""

import os
import signal
import stat
import time
import unittest

from harness import PLANTED, VellumoryTestCase, plant, remove_planted, wait_until

WELCOME = (
    "Welcome to Vellumory \U0001F44B\n\n"
    "Press Ctrl + Alt + N to show or hide this window from anywhere.\n\n"
    "Click the \U0001F514 on the top right to set a reminder for anything you write.\n\n"
    "Click the Themes menu in the top bar to choose your perfect look \U0001F3A8.\n\n"
    "Start typing to replace this message \u2014 your note saves automatically.\n"
)


class Lifecycle(VellumoryTestCase):
    def replace_note(self, text):
        self.desktop.key("ctrl+a")
        self.desktop.type(text)

    def test_first_launch_shows_the_welcome_text_and_quit_saves_it(self):
        app = self.launch()
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.note_text(), WELCOME)
        self.assertEqual(self.setting("Positions.Caret"), "303")

    def test_typing_reaches_the_note_half_a_second_after_it_stops(self):
        self.launch()
        self.replace_note("abc")
        self.assertIsNone(self.note_bytes(), "saved before the quiet period ended")
        self.assertTrue(wait_until(lambda: self.note_text() == "abc", timeout=10),
                        self.note_bytes())

    def check_quit_saves_at_once(self, quit):
        app = self.launch()
        self.replace_note("one two three")
        self.desktop.key("Left", "Left")
        quit(app)
        app.wait_exit()
        self.assertEqual(self.note_text(), "one two three")
        self.assertEqual(self.setting("Positions.Caret"), "11")
        self.assertIsNotNone(self.setting("Positions.Scroll"))

    def test_every_quit_path_saves_text_caret_and_scroll(self):
        paths = {
            "ctrl+q": lambda app: self.desktop.key("ctrl+q"),
            "SIGTERM": lambda app: app.process.send_signal(signal.SIGTERM),
            "SIGHUP": lambda app: app.process.send_signal(signal.SIGHUP),
            "close": lambda app: self.desktop.key("alt+F4"),
        }
        for name, quit in paths.items():
            with self.subTest(name):
                if os.path.exists(self.note_path):
                    os.remove(self.note_path)
                self.check_quit_saves_at_once(quit)

    def test_next_launch_restores_text_caret_and_frame(self):
        app = self.launch()
        self.replace_note("hello world")
        self.desktop.key(*["Left"] * 5)
        self.desktop.xdotool("windowmove", app.window, "100", "120")
        self.desktop.xdotool("windowsize", app.window, "640", "480")
        wait_until(lambda: app.geometry()[2:] == (640, 480))
        frame = app.geometry()
        self.desktop.key("ctrl+q")
        app.wait_exit()

        app = self.launch()
        self.assertEqual(app.geometry(), frame)
        self.desktop.type("X")
        self.assertTrue(wait_until(lambda: self.note_text() == "hello Xworld", timeout=10),
                        self.note_bytes())

    def test_long_note_comes_back_where_it_was_left(self):
        text = "".join(f"line {i} of a long note\n" for i in range(3000))
        self.write_note(text)
        app = self.launch()
        self.desktop.key("ctrl+End")
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.setting("Positions.Caret"), str(len(text)))
        scroll = float(self.setting("Positions.Scroll"))
        self.assertGreater(scroll, 0)

        app = self.launch()
        self.desktop.type("X")
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.note_text(), text + "X")
        self.assertEqual(float(self.setting("Positions.Scroll")), scroll)

    def test_kill_after_a_burst_leaves_a_complete_note(self):
        app = self.launch()
        self.replace_note("earlier")
        self.assertTrue(wait_until(lambda: self.note_text() == "earlier", timeout=10))
        self.desktop.type(" and later")
        time.sleep(0.5)
        app.process.kill()
        app.wait_exit()
        self.assertIn(self.note_text(), ("earlier", "earlier and later"))

    def test_typing_in_bursts_in_a_large_note_is_saved_as_it_goes(self):
        """Bursts of keys whose pauses are shorter than the save's quiet period, in a note of
        megabytes, for many seconds: a kill -9 then loses only the last few seconds of typing,
        and the note holds a text the editor held."""
        note = "".join(f"line {line:06d} of a large note, as long as a line of prose is\n"
                       for line in range(40_000))
        self.write_note(note)
        app = self.launch()
        self.desktop.key("ctrl+Home")
        typed, bursts = "", []
        start = time.monotonic()
        while time.monotonic() - start < 25:
            word = f"w{len(bursts):02d} "
            self.desktop.xdotool("type", "--delay", "40", word)
            typed += word
            bursts.append((typed, time.monotonic()))
            time.sleep(0.3)
        killed = time.monotonic()
        app.process.kill()
        app.wait_exit()
        text = self.note_text()
        self.assertTrue(text.endswith(note), text[:200])
        saved = text[:len(text) - len(note)]
        self.assertTrue(typed.startswith(saved), saved)
        # Saves come at most a few seconds apart, each after a copy that takes a while in a
        # sanitised build on a loaded machine.
        lost_at_most = 8
        due = [burst for burst, at in bursts if at < killed - lost_at_most]
        self.assertTrue(due)
        self.assertGreaterEqual(len(saved), len(due[-1]), f"saved {saved!r}, typed {typed!r}")

    def test_unreadable_note_is_kept_on_disk(self):
        self.write_note("precious")
        os.chmod(self.note_path, 0)
        self.launch(respect_file_modes=True)
        self.desktop.type("new")
        time.sleep(1.5)
        self.desktop.key("ctrl+q")
        self.apps[-1].wait_exit()
        folder = os.path.dirname(self.note_path)
        kept = []
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            os.chmod(path, 0o600)
            with open(path, "rb") as f:
                if b"precious" in f.read():
                    kept.append(name)
        self.assertTrue(kept, os.listdir(folder))
        self.assertEqual(self.note_text(), "new")

    def test_preferences_that_are_a_pipe_are_neither_read_nor_written(self):
        os.makedirs(os.path.dirname(self.conf_path))
        os.mkfifo(self.conf_path, 0o600)
        errors = os.path.join(self.desktop.root, "stderr")
        with open(errors, "wb") as stderr:
            app = self.launch(stderr=stderr)
        self.replace_note("still saved")
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.note_text(), "still saved")
        self.assertTrue(stat.S_ISFIFO(os.stat(self.conf_path).st_mode))
        with open(errors, encoding="utf-8") as stderr:
            self.assertIn(self.conf_path, stderr.read())

    def test_whatever_sits_at_the_preferences_lock_the_window_answers_and_saves(self):
        lock = self.conf_path + ".lock"
        os.makedirs(os.path.dirname(self.conf_path), 0o700)
        for kind in PLANTED:
            with self.subTest(kind):
                plant(kind, lock)
                app = self.launch()
                x, y, width, height = app.geometry()
                shown = self.desktop.gray_profile(x, y + 40, width, height - 60)
                text = "typed over a " + kind
                self.replace_note(text)
                self.assertTrue(wait_until(lambda: self.note_text() == text, timeout=10),
                                self.note_bytes())
                self.assertTrue(wait_until(lambda: self.desktop.gray_profile(
                    x, y + 40, width, height - 60) != shown, timeout=10), "not repainted")
                self.desktop.key("ctrl+q")
                self.assertEqual(app.wait_exit(), 0)
                self.assertEqual(self.setting("Positions.Caret"), str(len(text)))
                remove_planted(lock)

    def test_folders_and_preferences_are_private(self):
        app = self.launch()
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(self.conf_path)).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(self.conf_path).st_mode), 0o600)

    def test_second_launch_leaves_one_instance(self):
        app = self.launch()
        second = self.desktop.run([os.environ.get("VELLUMORY_BIN", "build/vellumory")],
                                  check=False)
        self.assertEqual(second, "")
        self.assertIsNone(app.process.poll())
        pids = self.desktop.run(["pgrep", "-x", "vellumory"], check=False).split()
        self.assertEqual(len([p for p in pids if self.desktop_child(p)]), 1)

    def desktop_child(self, pid):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                return f"DISPLAY={self.desktop.display}\0".encode() in f.read()
        except OSError:
            return False


if __name__ == "__main__":
    unittest.main()
