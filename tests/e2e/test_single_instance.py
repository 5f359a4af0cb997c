"""One running instance, and so one writer, per note folder, whatever happens to its socket."""

import fcntl
import hashlib
import os
import shutil
import socket
import stat
import subprocess
import tempfile
import time
import unittest

from harness import PLANTED, PROGRAM, VellumoryTestCase, plant, remove_planted, wait_until


class SingleInstance(VellumoryTestCase):
    @property
    def note_folder(self):
        return os.path.dirname(self.note_path)

    def socket_path(self):
        """The socket the running instance advertises in the lock file of the note folder."""
        with open(os.path.join(self.note_folder, "instance.lock"), encoding="utf-8") as lock:
            return lock.read().strip()

    def start(self, env=None):
        process = subprocess.Popen([PROGRAM], env={**self.desktop.env, **(env or {})},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.desktop.processes.append(process)
        return process

    @staticmethod
    def exit_status(process, timeout=60):
        """The status a launch ended with, or None when it kept running (it is then ended)."""
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return None

    def check_simultaneous_launches_leave_one_instance(self, count):
        """Starts count launches at once; one keeps running (it is then ended) and every other
        hands over to it."""
        launches = [self.start() for _ in range(count)]
        wait_until(lambda: sum(p.poll() is None for p in launches) <= 1, timeout=60)
        time.sleep(0.3)
        running = [p for p in launches if p.poll() is None]
        ended = [p.returncode for p in launches if p not in running]
        for process in running:
            process.terminate()
            process.wait(30)
        self.assertEqual(len(running), 1)
        self.assertEqual(ended, [0] * (count - 1))

    def test_simultaneous_launches_leave_one_instance(self):
        for trial in range(20):
            with self.subTest(trial=trial):
                self.check_simultaneous_launches_leave_one_instance(4)

    def test_whatever_sits_at_the_lock_one_of_simultaneous_launches_runs(self):
        lock = os.path.join(self.note_folder, "instance.lock")
        os.makedirs(self.note_folder, 0o700, exist_ok=True)
        for kind in PLANTED:
            with self.subTest(kind):
                plant(kind, lock)
                self.check_simultaneous_launches_leave_one_instance(5)
                if "folder" in kind:
                    kept = lock + (".moved-1" if kind == "folder" else ".target")
                    self.assertTrue(os.path.exists(os.path.join(kept, "inside")))
                if kind == "link to a pipe":
                    self.assertTrue(stat.S_ISFIFO(os.stat(lock + ".target").st_mode))
                remove_planted(lock)

    def test_a_holder_that_does_not_answer_is_reported(self):
        os.makedirs(self.note_folder, 0o700, exist_ok=True)
        with open(os.path.join(self.note_folder, "instance.lock"), "a+b") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            launch = subprocess.run([PROGRAM], env=self.desktop.env, capture_output=True,
                                    text=True, timeout=120, check=False)
        self.assertEqual(launch.returncode, 1)
        self.assertIn("did not answer", launch.stderr)

    def test_a_second_launch_reopens_the_first_whatever_sits_at_the_socket(self):
        other_runtime = tempfile.mkdtemp(dir=self.desktop.root)
        folder = os.path.join(self.desktop.data_home, "Vellumory")
        digest = hashlib.sha256(folder.encode()).hexdigest()[:16]
        usual_socket = os.path.join(self.desktop.runtime, f"vellumory-{os.geteuid()}-{digest}")
        cases = {
            # (environment of the first launch, of the second, made before the first)
            "another runtime folder": ({}, {"XDG_RUNTIME_DIR": other_runtime}, None),
            "no runtime folder": ({"XDG_RUNTIME_DIR": ""}, {"XDG_RUNTIME_DIR": ""}, None),
            "a folder at the socket path": ({}, {}, usual_socket),
        }
        for name, (first_env, second_env, blocker) in cases.items():
            with self.subTest(name):
                if blocker:
                    os.makedirs(os.path.join(blocker, "inside"))
                app = self.launch(env=first_env)
                self.wait_program_active(app)
                self.desktop.xdotool("key", "ctrl+alt+n")
                self.assertTrue(wait_until(lambda: app.find_window() is None, timeout=30),
                                "the note is still shown")
                self.assertEqual(self.exit_status(self.start(second_env)), 0)
                self.assertTrue(wait_until(lambda: app.find_window() is not None, timeout=30),
                                "the running instance did not reopen")
                self.assertIsNone(app.process.poll())
                app.stop()
                self.assertEqual(app.process.returncode, 0)
                if blocker:
                    self.assertTrue(os.path.isdir(os.path.join(blocker, "inside")))

    def lock_is_held(self):
        """Whether a process holds the lock file of the note folder."""
        try:
            with open(os.path.join(self.note_folder, "instance.lock"), "rb") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                fcntl.flock(lock, fcntl.LOCK_UN)
                return False
        except BlockingIOError:
            return True
        except FileNotFoundError:
            return False

    def test_a_launch_after_the_lock_or_its_folder_went_hands_over(self):
        removals = {
            "the lock file": lambda: os.remove(os.path.join(self.note_folder, "instance.lock")),
            # The running instance may make its lock file again before the folder goes.
            "the note folder": lambda: shutil.rmtree(self.note_folder, ignore_errors=True),
        }
        for name, remove in removals.items():
            with self.subTest(name):
                app = self.launch()
                self.desktop.xdotool("key", "ctrl+alt+n")
                self.assertTrue(wait_until(lambda: app.find_window() is None, timeout=30),
                                "the note is still shown")
                remove()
                self.assertTrue(wait_until(self.lock_is_held, timeout=20),
                                "the running instance did not take its lock again")
                second = self.start()
                wait_until(lambda: second.poll() is not None and self.note_windows() or
                           len(self.note_windows()) > 1, timeout=30)
                self.assertEqual(self.note_windows(), [app.window])
                self.assertEqual(self.exit_status(second), 0)
                self.assertIsNone(app.process.poll())
                app.stop()
                self.assertEqual(app.process.returncode, 0)

    def test_a_launch_right_after_the_lock_went_hands_over(self):
        app = self.launch()
        os.remove(os.path.join(self.note_folder, "instance.lock"))
        second = self.start()
        wait_until(lambda: second.poll() is not None or len(self.note_windows()) > 1,
                   timeout=30)
        self.assertEqual(self.note_windows(), [app.window])
        self.assertEqual(self.exit_status(second), 0)

    def note_windows(self):
        """The shown note windows on the desktop."""
        return self.desktop.xdotool("search", "--onlyvisible", "--name", "^Vellumory$").split()

    def test_idle_connections_are_closed(self):
        app = self.launch()
        idle = []
        for _ in range(50):
            connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            connection.connect(self.socket_path())
            idle.append(connection)
        # The idle connections do not keep a later launch from handing over.
        self.assertEqual(self.exit_status(self.start()), 0)
        for connection in idle:
            connection.settimeout(20)
            self.assertEqual(connection.recv(16), b"", "an idle connection stayed open")
            connection.close()
        self.assertIsNone(app.process.poll())


if __name__ == "__main__":
    unittest.main()
