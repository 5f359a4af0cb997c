"""The program's command line: --help and --version answer without a display and never start or
raise a window, an argument it does not know ends it with status 2, Qt's own options still
work, and without a display standard error holds one line that names DISPLAY."""

import os
import re
import subprocess
import time
import unittest

from harness import PROGRAM, VellumoryTestCase, wait_until

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Time given to a window that must not appear before the test looks.
QUIET = 1.5


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        return re.search(r"project\(Vellumory VERSION (\S+)", cmake.read()).group(1)


class CommandLine(VellumoryTestCase):
    def run_program(self, arguments, display=True, env=None):
        environment = dict(self.desktop.env)
        if not display:
            environment.pop("DISPLAY")
        environment.update(env or {})
        return subprocess.run([PROGRAM, *arguments], env=environment, capture_output=True,
                              text=True, timeout=60)

    def windows(self):
        return self.desktop.xdotool("search", "--onlyvisible", "--name", "^Vellumory$").split()

    def test_options_answer_without_starting_or_raising_anything(self):
        usage = "Usage: vellumory [--help | --version]\n"
        cases = [
            # arguments, with a display, status, start of standard output, standard error
            (["--help"], False, 0, usage, ""),
            (["-h"], False, 0, usage, ""),
            (["--version"], False, 0, f"Vellumory {version()}\n", ""),
            (["-v"], False, 0, f"Vellumory {version()}\n", ""),
            (["--bogus", "--help"], False, 0, usage, ""),
            (["--help"], True, 0, usage, ""),
            (["--version"], True, 0, f"Vellumory {version()}\n", ""),
            (["--bogus"], True, 2, "",
             "vellumory: unknown option '--bogus'\nTry 'vellumory --help'.\n"),
            (["note.txt"], True, 2, "",
             "vellumory: unexpected argument 'note.txt'\nTry 'vellumory --help'.\n"),
        ]
        xterm = self.desktop.start_xterm()
        for arguments, display, status, output, error in cases:
            with self.subTest(arguments=arguments, display=display):
                result = self.run_program(arguments, display)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stdout.startswith(output), result.stdout)
                if not output:
                    self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, error)
        time.sleep(QUIET)
        self.assertEqual(self.windows(), [])
        self.assertFalse(os.path.exists(self.note_path))

        # With Vellumory running behind another program, none of them brings it forward.
        app = self.launch()
        self.assertTrue(self.desktop.activate(xterm.window))
        for arguments in (["--version"], ["--help"], ["--bogus"]):
            with self.subTest(arguments=arguments, running=True):
                self.assertEqual(self.run_program(arguments).returncode,
                                 2 if arguments == ["--bogus"] else 0)
        time.sleep(QUIET)
        self.assertEqual(self.desktop.active_window(), xterm.window)
        self.assertEqual(self.windows(), [app.window])

    def test_qts_own_options_still_start_the_program(self):
        app = self.launch(arguments=["-reverse"])
        self.assertIsNotNone(app.find_window())

    def test_without_a_display_one_line_names_display(self):
        cases = [
            ({}, "DISPLAY is not set"),
            ({"DISPLAY": ":97"}, "(:97)"),
        ]
        for env, says in cases:
            with self.subTest(env=env):
                result = self.run_program([], display=False, env=env)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith("vellumory: "), lines[0])
                self.assertIn("DISPLAY", lines[0])
                self.assertIn(says, lines[0])
                self.assertNotIn("einstall", result.stderr)
        self.assertFalse(os.path.exists(self.note_path))


if __name__ == "__main__":
    unittest.main()
