"""The reminder bell of the real program with a real notification server (dunst) on the test's
own bus and display: setting a reminder, keeping it across a restart, its delivery as a desktop
notification, the click on it, and a desktop without a working server.

Time is moved with libfaketime, which the program does not know about: a run either starts with
the clock some minutes ahead or lets it run twenty times as fast."""

import datetime
import glob
import json
import os
import re
import subprocess
import tempfile
import time
import unittest

from harness import PLANTED, VellumoryTestCase, plant, remove_planted, wait_until

FAKETIME = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") or [""])[0]
# ASan wants to come first among the loaded libraries; libfaketime has to be preloaded.
ASAN_WITH_PRELOAD = "detect_leaks=0:verify_asan_link_order=0"


def clock(faketime):
    return {"LD_PRELOAD": FAKETIME, "FAKETIME": faketime, "ASAN_OPTIONS": ASAN_WITH_PRELOAD}


# Twenty times as fast: the five minutes of "5 min" pass in about a quarter of a minute.
FAST_CLOCK = clock("+0 x20")
# Six minutes ahead: a reminder set by "5 min" before has fallen due.
LATER_CLOCK = clock("+360")

# The server takes a notification away after a second unless it asks to stay.
SERVER_TIMEOUT = 1
DUNSTRC = f"""[global]
    follow = none
    idle_threshold = 0
[urgency_low]
    timeout = {SERVER_TIMEOUT}
[urgency_normal]
    timeout = {SERVER_TIMEOUT}
[urgency_critical]
    timeout = {SERVER_TIMEOUT}
"""

# Where the "5 min" preset sits in the set dialog, from the dialog's top left corner.
FIVE_MINUTES = (94, 58)
STORED_TIME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:00\.0000000[+-]\d\d:\d\d$")


@unittest.skipUnless(FAKETIME, "libfaketime is not installed")
class Reminders(VellumoryTestCase):
    def setUp(self):
        super().setUp()
        self.write_note("Call the dentist")

    def start_dunst(self):
        config = os.path.join(self.desktop.root, "dunstrc")
        with open(config, "w", encoding="utf-8") as rc:
            rc.write(DUNSTRC)
        self.desktop.processes.append(subprocess.Popen(
            ["dunst", "-config", config], env=self.desktop.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertTrue(wait_until(lambda: self.displayed() is not None), "dunst did not start")

    def dunstctl(self, *args):
        return subprocess.run(["dunstctl", *args], env=self.desktop.env, capture_output=True,
                              text=True, check=False)

    def displayed(self):
        """How many notifications dunst shows, or None while it does not answer."""
        result = self.dunstctl("count", "displayed")
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def history(self):
        data = json.loads(self.dunstctl("history").stdout)["data"][0]
        return [{key: value["data"] for key, value in entry.items()} for entry in data]

    def bell(self, app):
        """How the bell at the right end of the title bar looks: "filled" (yellow), "empty"
        (an outline) or "none"."""
        x, y, width, _ = app.geometry()
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.desktop.screenshot(shot.name)
            out = self.desktop.run(["convert", shot.name, "-crop", f"60x26+{x + width - 60}+{y}",
                                    "-depth", "8", "txt:-"])
        yellow = dark = 0
        for line in out.splitlines()[1:]:
            r, g, b = (int(float(v)) for v in line.split("(")[1].split(")")[0].split(",")[:3])
            if r > 200 and g > 150 and b < 80:
                yellow += 1
            elif max(r, g, b) < 170:
                dark += 1
        return "filled" if yellow > 30 else "empty" if dark > 10 else "none"

    def assert_bell(self, app, look):
        self.assertTrue(wait_until(lambda: self.bell(app) == look, timeout=20),
                        f"the bell looks {self.bell(app)}, expected {look}")

    def click_bell(self, app):
        """Clicks the bell and returns the dialog that comes up."""
        x, y, width, height = app.geometry()
        # The pointer comes from inside the window, as a hand on a mouse would.
        self.desktop.xdotool("mousemove", str(x + width // 2), str(y + height // 2))
        self.desktop.xdotool("mousemove", str(x + width - 24), str(y + 12), "click", "1")
        dialog = wait_until(lambda: self.desktop.active_window() not in ("", app.window)
                            and self.desktop.active_window())
        self.assertTrue(dialog, "no dialog came up")
        return dialog

    def set_five_minute_reminder(self, app):
        """Clicks the bell and "5 min"; returns the times just before the click and just after
        the reminder was stored, between which the program took the click."""
        dialog = self.click_bell(app)
        clicked = datetime.datetime.now().astimezone()
        self.desktop.xdotool("mousemove", "--window", dialog, *map(str, FIVE_MINUTES),
                             "click", "1")
        self.assertTrue(wait_until(lambda: self.setting("ReminderTime")),
                        "no reminder time was stored")
        return clicked, datetime.datetime.now().astimezone()

    def assert_stored_five_minutes_after(self, clicked, stored_by):
        stored = self.setting("ReminderTime")
        self.assertRegex(stored, STORED_TIME)
        when = datetime.datetime.fromisoformat(stored.replace(".0000000", ""))
        self.assertGreater(when - clicked, datetime.timedelta(minutes=3, seconds=59))
        self.assertLessEqual(when - stored_by, datetime.timedelta(minutes=5))

    def test_reminder_survives_restart_falls_due_and_its_click_shows_the_note(self):
        self.start_dunst()
        app = self.launch()
        self.assert_bell(app, "empty")
        self.assert_stored_five_minutes_after(*self.set_five_minute_reminder(app))
        self.assert_bell(app, "filled")
        app.stop()

        app = self.launch()
        self.assert_bell(app, "filled")
        self.assertEqual(self.displayed(), 0)
        app.stop()

        app = self.launch(env=FAST_CLOCK)
        self.assertTrue(wait_until(lambda: self.displayed() == 1, timeout=60),
                        "the reminder was not shown")
        # It stays on screen well past the server's own time-out.
        time.sleep(3 * SERVER_TIMEOUT)
        self.assertEqual(self.displayed(), 1, "the reminder went away by itself")
        self.assertTrue(wait_until(lambda: self.setting("ReminderTime") is None),
                        "the reminder time is still stored")
        self.assert_bell(app, "empty")

        # The shortcut hides the note in front; a click on the notification brings it back.
        self.assertTrue(self.desktop.activate(app.window), "the note is not in front")
        self.wait_program_active(app)
        self.desktop.xdotool("key", "ctrl+alt+n")
        self.assertTrue(wait_until(lambda: app.find_window() is None), "the note is still shown")
        self.dunstctl("action", "0")
        self.assertTrue(wait_until(lambda: app.find_window() is not None),
                        "the click did not show the note")
        self.assertTrue(wait_until(lambda: self.displayed() == 0))
        shown = self.history()
        self.assertEqual(len(shown), 1, shown)
        self.assertEqual(shown[0]["summary"], "Vellumory Reminder")
        self.assertEqual(shown[0]["body"], "Call the dentist")
        self.assertEqual(shown[0]["appname"], "Vellumory")

    def test_reminder_due_while_not_running_arrives_at_the_next_start(self):
        self.start_dunst()
        app = self.launch()
        self.set_five_minute_reminder(app)
        app.stop()

        app = self.launch(env=LATER_CLOCK)
        self.assertTrue(wait_until(lambda: self.displayed() == 1, timeout=30),
                        "the reminder was not shown at the start")
        self.assertIsNone(self.setting("ReminderTime"))
        self.assert_bell(app, "empty")
        self.assertFalse(os.path.exists(os.path.join(self.desktop.data_home, "Vellumory",
                                                     "pending-notifications.json")))

    def test_whatever_sits_at_the_pending_file_the_window_comes_and_quit_is_prompt(self):
        path = os.path.join(self.desktop.data_home, "Vellumory", "pending-notifications.json")
        os.makedirs(os.path.dirname(path), 0o700, exist_ok=True)
        for kind in PLANTED:
            with self.subTest(kind):
                plant(kind, path)
                app = self.launch()
                self.desktop.key("ctrl+q")
                self.assertEqual(app.wait_exit(), 0)
                remove_planted(path)

    def set_and_let_fall_due_without_a_working_server(self):
        app = self.launch(env=FAST_CLOCK)
        self.set_five_minute_reminder(app)
        self.assert_bell(app, "filled")
        self.assertTrue(wait_until(lambda: self.setting("ReminderTime") is None, timeout=60),
                        "the reminder did not fall due")
        self.assert_bell(app, "empty")
        self.assertIsNone(app.process.poll(), "the program ended")
        # It still answers: the bell opens the set dialog again.
        self.click_bell(app)
        self.desktop.key("Escape")
        self.assertTrue(wait_until(lambda: self.desktop.active_window() == app.window))

    def test_without_a_notification_server_reminders_still_work(self):
        self.set_and_let_fall_due_without_a_working_server()

    def test_a_server_that_answers_with_errors_changes_nothing(self):
        server = subprocess.Popen([os.environ["FAKE_NOTIFICATION_SERVER"]], env=self.desktop.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.desktop.processes.append(server)
        self.assertEqual(server.stdout.readline().strip(), "ready")
        self.set_and_let_fall_due_without_a_working_server()
        server.terminate()
        calls = server.communicate(timeout=10)[0].split()
        self.assertIn("Notify", calls)


if __name__ == "__main__":
    unittest.main()
