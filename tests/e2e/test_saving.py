"""Saving the note when the disk or the note folder gets in the way."""

import os
import shutil
import signal
import stat
import time
import unittest

from harness import BOM, VellumoryTestCase, wait_until


class Saving(VellumoryTestCase):
    @property
    def note_folder(self):
        return os.path.dirname(self.note_path)

    def replace_note(self, text):
        self.desktop.key("ctrl+a")
        self.desktop.type(text)

    def test_whatever_sits_at_the_temporary_name_the_note_is_saved_and_it_is_left_alone(self):
        other = os.path.join(self.desktop.root, "other.txt")
        temporary = self.note_path + ".tmp"

        def folder_with_a_file():
            os.mkdir(temporary)
            with open(os.path.join(temporary, "inside"), "w", encoding="utf-8") as f:
                f.write("a file of the user's")

        cases = {
            "a pipe": (lambda: os.mkfifo(temporary), stat.S_ISFIFO),
            "a folder": (lambda: os.mkdir(temporary), stat.S_ISDIR),
            "a folder with a file inside": (folder_with_a_file, stat.S_ISDIR),
            "a link to another file": (lambda: os.symlink(other, temporary), stat.S_ISLNK),
        }
        for name, (place, kind) in cases.items():
            with self.subTest(name):
                with open(other, "w", encoding="utf-8") as f:
                    f.write("another file of the user's")
                self.write_note("before")
                place()
                app = self.launch()
                self.replace_note(f"typed over {name}")
                self.assertTrue(wait_until(lambda: self.note_text() == f"typed over {name}",
                                           timeout=20), self.note_bytes())
                self.desktop.type(" and quit")
                quit_pressed = time.monotonic()
                self.desktop.key("ctrl+q")
                self.assertEqual(app.wait_exit(timeout=15), 0)
                self.assertLess(time.monotonic() - quit_pressed, 10)
                self.assertEqual(self.note_text(), f"typed over {name} and quit")
                with open(other, encoding="utf-8") as f:
                    self.assertEqual(f.read(), "another file of the user's")
                self.assertTrue(kind(os.lstat(temporary).st_mode), name)
                if name == "a folder with a file inside":
                    self.assertEqual(os.listdir(temporary), ["inside"])
                self.assertEqual(sorted(os.listdir(self.note_folder)),
                                 ["instance.lock", "note.md", "note.md.tmp"])
                if os.path.isdir(temporary) and not os.path.islink(temporary):
                    shutil.rmtree(temporary)
                else:
                    os.remove(temporary)

    def test_a_note_linked_to_what_is_no_regular_file_leaves_it_as_it_was(self):
        documents = os.path.join(self.desktop.root, "Documents")
        cases = {
            "a folder": lambda: os.makedirs(os.path.join(documents, "letters")),
            "a pipe": lambda: os.mkfifo(documents),
        }
        for name, plant in cases.items():
            with self.subTest(name):
                plant()
                os.makedirs(self.note_folder, exist_ok=True)
                os.symlink(documents, self.note_path)
                before = os.lstat(documents)
                app = self.launch()
                self.replace_note(f"typed over a link to {name}")
                self.desktop.key("ctrl+q")
                self.assertEqual(app.wait_exit(timeout=15), 0)

                after = os.lstat(documents)
                self.assertEqual((after.st_ino, after.st_mode), (before.st_ino, before.st_mode))
                self.assertEqual(os.listdir(self.desktop.root).count("Documents.unreadable"), 0)
                self.assertEqual(self.note_text(), f"typed over a link to {name}")
                self.assertFalse(os.path.islink(self.note_path))
                self.assertEqual(os.readlink(self.note_path + ".unreadable"), documents)
                shutil.rmtree(self.note_folder)
                if os.path.isdir(documents):
                    self.assertEqual(os.listdir(documents), ["letters"])
                    shutil.rmtree(documents)
                else:
                    os.remove(documents)

    def test_the_note_is_for_its_user_alone(self):
        # As an earlier version left it: open to others.
        os.makedirs(self.note_folder)
        os.chmod(self.note_folder, 0o755)
        self.launch()
        self.replace_note("private")
        self.assertTrue(wait_until(lambda: self.note_text() == "private", timeout=20))
        for path, mode in ((self.note_folder, 0o700), (self.note_path, 0o600),
                           (os.path.join(self.note_folder, "instance.lock"), 0o600)):
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), mode, path)

    def test_while_saves_fail_the_title_says_so_until_one_goes_through(self):
        errors = os.path.join(self.desktop.root, "stderr.txt")
        with open(errors, "wb") as stderr:
            app = self.launch(stderr=stderr, respect_file_modes=True)
        self.replace_note("saved")
        self.assertTrue(wait_until(lambda: self.note_text() == "saved", timeout=20))

        def title():
            return self.desktop.xdotool("getwindowname", app.window).strip()

        self.assertEqual(title(), "Vellumory")
        # A note folder that may not be written refuses every save.
        os.chmod(self.note_folder, 0o500)
        self.desktop.type(" and typed")
        self.assertTrue(wait_until(lambda: title() == "Vellumory \u2014 Not Saved", timeout=20),
                        title())
        # Long enough for the failed save to be tried again twice.
        time.sleep(7)
        self.desktop.screenshot(os.path.join(self.desktop.root, "not-saved.png"))
        with open(errors, encoding="utf-8") as f:
            told = [line for line in f if "could not be saved" in line]
        self.assertEqual(len(told), 1, told)
        self.assertIn(f"({self.note_folder}: Permission denied)", told[0])
        self.assertEqual(self.note_text(), "saved")

        os.chmod(self.note_folder, 0o700)
        self.assertTrue(wait_until(lambda: title() == "Vellumory", timeout=20), title())
        self.assertEqual(self.note_text(), "saved and typed")

    def test_a_save_that_fails_at_quit_is_reported_and_the_text_kept(self):
        # How the alert that reports it is ended: by the user, or by a signal to end.
        endings = {
            "Return": lambda app: self.desktop.key("Return"),
            "SIGTERM": lambda app: app.process.send_signal(signal.SIGTERM),
        }
        for name, end in endings.items():
            with self.subTest(name):
                self.check_a_save_that_fails_at_quit(end)

    def check_a_save_that_fails_at_quit(self, end_alert):
        for folder in (self.note_folder + ".moved", os.path.join(self.desktop.state_home,
                                                                   "Vellumory")):
            shutil.rmtree(folder, ignore_errors=True)
        if os.path.isfile(self.note_folder):
            os.remove(self.note_folder)
        errors = os.path.join(self.desktop.root, "stderr.txt")
        with open(errors, "wb") as stderr:
            app = self.launch(stderr=stderr)
        self.replace_note("precious words")
        self.assertTrue(wait_until(lambda: self.note_text() == "precious words", timeout=20))
        self.desktop.type(" and more")
        # The note folder turns into a file: no save can go through.
        shutil.move(self.note_folder, self.note_folder + ".moved")
        with open(self.note_folder, "w", encoding="utf-8") as f:
            f.write("in the way")
        self.desktop.key("ctrl+q")

        alert = wait_until(lambda: [w for w in self.desktop.xdotool(
            "search", "--onlyvisible", "--pid", str(app.process.pid)).split()
            if w != app.window], timeout=30)
        self.assertTrue(alert, "no alert came up")
        self.desktop.screenshot(os.path.join(self.desktop.root, "alert.png"))
        end_alert(app)
        self.assertEqual(app.wait_exit(timeout=30), 1)

        with open(errors, encoding="utf-8") as f:
            report = f.read()
        self.assertIn("the note could not be saved", report)
        folder = os.path.join(self.desktop.state_home, "Vellumory")
        copies = os.listdir(folder)
        self.assertEqual(len(copies), 1, copies)
        copy = os.path.join(folder, copies[0])
        self.assertIn(copy, report)
        self.assertEqual(stat.S_IMODE(os.stat(copy).st_mode), 0o600)
        with open(copy, "rb") as f:
            self.assertEqual(f.read(), BOM + "precious words and more".encode())

if __name__ == "__main__":
    unittest.main()
