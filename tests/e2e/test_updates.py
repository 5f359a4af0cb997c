"""The update check of the real program against a local HTTPS server: "Check for Updates…" shows
the new-version banner along the bottom of the window, "Remind me later" takes it away and puts
the next check off, and an equal version gets the up-to-date alert."""

import http.server
import json
import os
import re
import ssl
import subprocess
import tempfile
import threading
import time
import unittest

from harness import NO_UPDATE_SERVER, VellumoryTestCase, wait_until

YELLOW = (255, 204, 0)
BANNER_HEIGHT = 38


class ManifestServer:
    """Serves /release-notes/latest-version.json over HTTPS on 127.0.0.1 with a self-signed
    certificate, and records the paths asked for."""

    def __init__(self, folder, version):
        self.version = version
        self.requests = []
        self.certificate = os.path.join(folder, "cert.pem")
        key = os.path.join(folder, "key.pem")
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", self.certificate],
            check=True, capture_output=True)
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                body = json.dumps({"version": server.version}).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.certificate, key)
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self):
        return f"https://127.0.0.1:{self.httpd.server_address[1]}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Updates(VellumoryTestCase):
    def serve(self, version):
        server = ManifestServer(self.desktop.root, version)
        self.addCleanup(server.close)
        self.desktop.env["VELLUMORY_TEST_UPDATE_SERVER"] = server.url
        self.desktop.env["VELLUMORY_TEST_UPDATE_CA"] = server.certificate
        return server

    def current_version(self):
        """The version the program is built as, from the project's CMakeLists.txt."""
        path = os.path.join(os.path.dirname(__file__), "..", "..", "CMakeLists.txt")
        with open(path, encoding="utf-8") as cmake:
            return re.search(r"project\(Vellumory VERSION ([0-9.]+)", cmake.read()).group(1)

    def banner_rows(self, app):
        """How many rows at the bottom of the window are yellow, 4 points in from the left,
        where the banner has no text."""
        x, y, _, height = app.geometry()
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.desktop.screenshot(shot.name)
            out = self.desktop.run(["convert", shot.name, "-crop", f"1x120+{x + 4}+{y + height - 120}",
                                    "-depth", "8", "txt:-"])
        colours = [tuple(int(float(v)) for v in line.split("(")[1].split(")")[0].split(",")[:3])
                   for line in out.splitlines()[1:]]
        rows = 0
        for colour in reversed(colours):
            if colour != YELLOW:
                break
            rows += 1
        return rows

    def dark_pixels_above(self, app, rows, band):
        """How many dark pixels the band rows high right above the bottom rows holds."""
        x, y, width, height = app.geometry()
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.desktop.screenshot(shot.name)
            out = self.desktop.run(["convert", shot.name, "-crop",
                                    f"{width - 40}x{band}+{x + 20}+{y + height - rows - band}",
                                    "-colorspace", "gray", "-threshold", "50%", "-negate",
                                    "-format", "%[fx:mean*w*h]", "info:"])
        return float(out)

    def test_a_newer_version_shows_the_banner_until_remind_me_later(self):
        # The note ends in a line of blocks after many empty ones; with the caret at its end, the
        # blocks show at the bottom of the editor.
        self.write_note("\n" * 80 + "\u2588" * 30)
        server = self.serve(self.current_version())
        app = self.launch()
        # The check at launch finds no newer version and says nothing.
        self.assertTrue(wait_until(lambda: len(server.requests) == 1, timeout=20))
        self.assertEqual(server.requests, ["/release-notes/latest-version.json"])
        time.sleep(1)
        self.assertEqual(self.popups(app), [])
        self.assertEqual(self.banner_rows(app), 0)

        server.version = "999.0"
        self.choose_application_menu_item(app, 2)
        self.assertTrue(wait_until(lambda: self.banner_rows(app) >= BANNER_HEIGHT, timeout=20))
        self.assertEqual(len(server.requests), 2)
        # A strip at least 38 points high along the bottom; the editor ends above it, so its
        # last line shows right above the strip.
        rows = self.banner_rows(app)
        self.assertLess(rows, 3 * BANNER_HEIGHT)
        self.desktop.key("ctrl+End")
        self.assertTrue(wait_until(lambda: self.dark_pixels_above(app, rows, 20) > 100,
                                   timeout=10))

        # "Remind me later" is the leftmost button: 488 to 358 points from the right edge.
        x, y, width, height = app.geometry()
        self.desktop.xdotool("mousemove", str(x + width - 488 + 65), str(y + height - rows // 2),
                             "click", "1")
        self.assertTrue(wait_until(lambda: self.banner_rows(app) == 0, timeout=10))
        self.assertTrue(wait_until(lambda: self.setting("Update.NextTimeToCheckUpdates"),
                                   timeout=10))

        # The next launch, within the day, asks nothing.
        app.stop()
        app = self.launch()
        time.sleep(3)
        self.assertEqual(len(server.requests), 2)
        self.assertEqual(self.banner_rows(app), 0)

    def stub_browser(self):
        """Puts an xdg-open first on the program's PATH that only notes each address it is
        given, one a line, in the file it answers."""
        folder = os.path.join(self.desktop.root, "bin")
        os.makedirs(folder, exist_ok=True)
        opened = os.path.join(self.desktop.root, "opened")
        with open(os.path.join(folder, "xdg-open"), "w", encoding="utf-8") as script:
            script.write(f'#!/bin/sh\necho "$1" >> "{opened}"\n')
        os.chmod(os.path.join(folder, "xdg-open"), 0o755)
        self.desktop.env["PATH"] = folder + os.pathsep + self.desktop.env["PATH"]
        return opened

    def test_after_a_click_on_any_banner_button_typing_reaches_the_note(self):
        self.write_note("")
        opened = self.stub_browser()
        self.serve("999.0")
        app = self.launch()
        # Centres of the buttons, from the window's right edge.
        buttons = {"Visit download page": 87, "Never check for updates": 260,
                   "Remind me later": 423}
        typed = ""
        for name, from_right in buttons.items():
            with self.subTest(name):
                if name != "Visit download page":
                    self.choose_application_menu_item(app, 2)
                self.assertTrue(wait_until(lambda: self.banner_rows(app) >= BANNER_HEIGHT,
                                           timeout=20))
                rows = self.banner_rows(app)
                x, y, width, height = app.geometry()
                self.desktop.xdotool("mousemove", str(x + width - from_right),
                                     str(y + height - rows // 2), "click", "1")
                time.sleep(0.5)
                # A space would press a button that kept the keyboard once more.
                typed += name[0] + " "
                self.desktop.type(name[0] + " ")
                self.assertTrue(wait_until(lambda: self.note_text() == typed, timeout=10),
                                self.note_bytes())
        with open(opened, encoding="utf-8") as addresses:
            self.assertEqual(addresses.read().splitlines(),
                             ["https://vellumory.app/release-notes"])

    def test_a_check_the_user_asks_for_always_answers_and_the_one_at_launch_never(self):
        # The version the manifest names, or None for no server at all.
        cases = {"an equal version gets the up-to-date alert": self.current_version(),
                 "a manifest without a version says the check failed": "no version",
                 "no server says the check failed": None}
        for name, version in cases.items():
            with self.subTest(name):
                server = self.serve(version) if version else None
                if not server:
                    self.desktop.env["VELLUMORY_TEST_UPDATE_SERVER"] = NO_UPDATE_SERVER
                app = self.launch()
                try:
                    self.check_by_hand_gets_one_alert(app, server)
                finally:
                    app.stop()

    def check_by_hand_gets_one_alert(self, app, server):
        """The check at launch shows nothing; "Check for Updates…" then shows an alert, which
        its one button closes."""
        if server:
            self.assertTrue(wait_until(lambda: len(server.requests) == 1, timeout=20))
        time.sleep(1)
        self.assertEqual(self.popups(app), [])

        self.choose_application_menu_item(app, 2)
        alert = wait_until(lambda: self.popups(app), timeout=20)
        self.assertTrue(alert, "no alert appeared")
        if server:
            self.assertEqual(len(server.requests), 2)
        self.assertEqual(self.banner_rows(app), 0)
        self.desktop.key("Return")
        self.assertTrue(wait_until(lambda: not self.popups(app), timeout=10))


if __name__ == "__main__":
    unittest.main()
