"""Keys typed into the real program on a real X server: after each sequence the note file holds
exactly what the user meant to type, with Shift+Enter, Alt and AltGr chords, Caps Lock and the
line commands, keys the find bar does not use, and Up after Select All."""

import unittest

from harness import VellumoryTestCase, wait_until

GRID = "aaaa bbbb\ncccc dddd\neeee ffff\ngggg hhhh"


class Keys(VellumoryTestCase):
    def start(self, text):
        self.write_note(text)
        return self.launch()

    def assert_note(self, expected):
        self.assertTrue(wait_until(lambda: self.note_text() == expected, timeout=20),
                        f"{self.note_bytes()!r}, expected {expected!r}")

    def test_shift_enter_breaks_the_line_as_enter_does(self):
        self.start("")
        self.desktop.type("one")
        self.desktop.key("shift+Return")
        self.desktop.type("two")
        self.desktop.key("Return")
        self.desktop.type("three")
        self.assert_note("one\ntwo\nthree")

    def test_alt_chords_type_nothing_and_altgr_types_its_character(self):
        # A German layout, whose AltGr+E types the euro sign.
        self.desktop.run(["setxkbmap", "-layout", "de"])
        self.start("")
        self.desktop.type("a")
        self.desktop.key("alt+e", "alt+t", "alt+h", "alt+shift+x")
        self.desktop.type("b")
        self.desktop.key("ISO_Level3_Shift+e")
        self.assert_note("ab\u20ac")

    def test_caps_lock_hands_the_line_commands_on(self):
        self.start("one\ntwo\n")
        self.desktop.set_lock("Caps Lock", True)
        # Without --clearmodifiers, which would turn Caps Lock off for the keys. Nothing is
        # selected and the clipboard is empty, so the menu's Cut, Copy and Paste do nothing.
        for keys in ("ctrl+x", "ctrl+c", "ctrl+v", "exclam"):
            self.desktop.xdotool("key", keys)
        self.assert_note("!one\ntwo\n")

        self.desktop.set_lock("Caps Lock", False)
        self.desktop.key("ctrl+x")
        self.assert_note("two\n")

    def test_paste_with_nothing_copied_pastes_nothing(self):
        app = self.start("note")
        self.desktop.key("ctrl+End", "ctrl+v")
        self.desktop.type("!")
        self.assert_note("note!")
        self.assertIsNone(app.process.poll(), "the program ended")

    def test_keys_in_the_find_bar_never_reach_the_note(self):
        self.start("one needle two\n")
        self.desktop.key("ctrl+f")
        self.desktop.type("needle")
        # Tab to the bar's next control and back, then keys the search field does not use.
        for keys in ("Tab", "shift+Tab", "Down", "Up", "Next", "Prior"):
            self.desktop.key(keys)
        self.desktop.key("Escape")
        # The match is still the selection: typing replaces it.
        self.desktop.type("X")
        self.assert_note("one X two\n")

    def test_up_after_select_all_moves_from_the_start(self):
        self.start(GRID)
        # The caret at 15, inside "dddd".
        self.desktop.key("ctrl+Home", "Down", *["Right"] * 5)
        self.desktop.key("ctrl+a", "Up")
        self.desktop.type("X")
        self.assert_note("X" + GRID)


if __name__ == "__main__":
    unittest.main()
