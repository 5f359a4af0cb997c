"""Another program writes the note while Vellumory runs: its text is never lost."""

import os
import unittest

from harness import BOM, PLANTED, VellumoryTestCase, plant, remove_planted, wait_until


class OtherPrograms(VellumoryTestCase):
    @property
    def conflict_path(self):
        return self.note_path + ".conflict"

    def replace_file(self, text):
        """Writes text as another editor or a sync tool does: a new file renamed over the note."""
        written = self.note_path + ".other"
        with open(written, "wb") as f:
            f.write(BOM + text.encode())
        os.rename(written, self.note_path)

    def write_in_place(self, text):
        """Writes text into the note file itself, as a shell's redirection does."""
        with open(self.note_path, "r+b") as f:
            f.truncate(0)
            f.write(BOM + text.encode())

    def text_area(self, app):
        x, y, width, height = app.geometry()
        return self.desktop.gray_profile(x, y + 40, width, height - 60)

    def launch_on(self, text):
        """Launches on a note of text, with the caret at its end; returns the run and what its
        text area shows."""
        self.write_note(text)
        with open(os.path.join(self.desktop.root, "stderr.txt"), "wb") as stderr:
            app = self.launch(stderr=stderr)
        self.desktop.key("ctrl+End")
        return app, self.text_area(app)

    def stderr(self):
        with open(os.path.join(self.desktop.root, "stderr.txt"), encoding="utf-8") as f:
            return f.read()

    def test_a_change_while_nothing_waits_is_shown_and_the_quit_keeps_it(self):
        changes = {"replaced": self.replace_file, "written in place": self.write_in_place}
        for name, change in changes.items():
            for shown_first in (True, False):
                with self.subTest(name, shown_first=shown_first):
                    app, before = self.launch_on("our words, as saved")
                    change(f"their words, {name}")
                    if shown_first:
                        self.assertTrue(wait_until(lambda: self.text_area(app) != before,
                                                   timeout=20), "their text is not shown")
                    self.desktop.key("ctrl+q")
                    self.assertEqual(app.wait_exit(), 0)
                    self.assertEqual(self.note_text(), f"their words, {name}")
                    self.assertFalse(os.path.exists(self.conflict_path))

    def test_typing_after_a_change_while_nothing_waits_goes_into_its_text(self):
        app, before = self.launch_on("ours")
        self.replace_file("their words")
        self.assertTrue(wait_until(lambda: self.text_area(app) != before, timeout=20),
                        "their text is not shown")
        self.desktop.screenshot(os.path.join(self.desktop.root, "their-text.png"))
        self.desktop.type(" and mine")
        self.assertTrue(wait_until(lambda: self.note_text() == "their words and mine",
                                   timeout=20), self.note_bytes())
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.note_text(), "their words and mine")
        self.assertFalse(os.path.exists(self.conflict_path))

    def test_a_change_under_unsaved_typing_is_kept_aside_and_told(self):
        changes = {"replaced": self.replace_file, "written in place": self.write_in_place}
        # How the typing is saved: by the autosave, or by a quit before it.
        for name, change in changes.items():
            for saved_by in ("autosave", "quit"):
                with self.subTest(name, saved_by=saved_by):
                    app, _ = self.launch_on("ours")
                    self.desktop.type(" typed")
                    change(f"their words, {name}")
                    if saved_by == "quit":
                        self.desktop.key("ctrl+q")
                        self.assertEqual(app.wait_exit(), 0)
                    self.assertTrue(wait_until(lambda: self.note_text() == "ours typed",
                                               timeout=20), self.note_bytes())
                    with open(self.conflict_path, "rb") as f:
                        self.assertEqual(f.read(), BOM + f"their words, {name}".encode())
                    if saved_by == "autosave":
                        self.desktop.key("ctrl+q")
                        self.assertEqual(app.wait_exit(), 0)
                    self.assertEqual(self.note_text(), "ours typed")
                    self.assertIn(f"{self.note_path} was changed by another program", self.stderr())
                    self.assertIn(f"it was kept as {self.conflict_path}.", self.stderr())
                    os.remove(self.conflict_path)

    def test_a_note_set_aside_as_unreadable_is_told_where_it_went(self):
        os.makedirs(os.path.dirname(self.note_path), 0o700, exist_ok=True)
        kept = self.note_path + ".unreadable"
        for kind in PLANTED:
            # Its bytes are valid text: nothing is set aside.
            if kind == "garbage":
                continue
            with self.subTest(kind):
                plant(kind, self.note_path)
                try:
                    self.check_set_aside_as_unreadable(kept)
                finally:
                    remove_planted(self.note_path)

    def check_set_aside_as_unreadable(self, kept):
        errors = os.path.join(self.desktop.root, "stderr.txt")
        with open(errors, "wb") as stderr:
            app = self.launch(stderr=stderr, respect_file_modes=True)
        self.desktop.key("ctrl+a")
        self.desktop.type("new")
        self.desktop.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(self.note_text(), "new")
        self.assertTrue(os.path.lexists(kept))
        with open(errors, encoding="utf-8") as f:
            self.assertIn(f"{self.note_path} could not be read as a note; it was kept as {kept}.",
                          f.read())


if __name__ == "__main__":
    unittest.main()
