"""The update check of the real program against a local HTTPS server: "Check for Updates…" shows
the new-version banner along the bottom of the window, "Remind me later" takes it away and puts
the next check off, and an equal version gets the up-to-date alert."""

import http.server
import json
import os
import random
import re
import shutil
import ssl
import subprocess
import tempfile
import threading
import time
import unittest

from harness import NO_UPDATE_SERVER, VellumoryTestCase, private_mounts_refused, wait_until

YELLOW = (255, 204, 0)
BANNER_HEIGHT = 38
PRODUCT_HOST = "vellumory.app"
MANIFEST_PATH = "/release-notes/latest-version.json"


def self_signed(folder, name, subject, extensions):
    """A new key and a self-signed certificate for it in folder: name.pem, name.key."""
    certificate, key = os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2", "-subj", subject, *extensions, "-keyout", key,
         "-out", certificate], check=True, capture_output=True)
    return certificate, key


def authority(folder, name):
    """A certification authority of the test's own: (certificate, key)."""
    return self_signed(folder, name, f"/CN={name}",
                       ["-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign"])


def server_certificate(folder, name, host, signer):
    """A server certificate for the host name, issued by signer (certificate, key):
    (certificate, key)."""
    key, request = os.path.join(folder, name + ".key"), os.path.join(folder, name + ".csr")
    certificate, extensions = os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".ext")
    subprocess.run(["openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-subj", f"/CN={host}",
                    "-keyout", key, "-out", request], check=True, capture_output=True)
    with open(extensions, "w", encoding="utf-8") as ext:
        ext.write(f"subjectAltName=DNS:{host}\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    subprocess.run(["openssl", "x509", "-req", "-in", request, "-CA", signer[0], "-CAkey",
                    signer[1], "-CAcreateserial", "-days", "2", "-extfile", extensions,
                    "-out", certificate], check=True, capture_output=True)
    return certificate, key


class ManifestServer:
    """Serves /release-notes/latest-version.json over HTTPS, by default on 127.0.0.1 with a
    self-signed certificate; records the paths asked for, and how each connection ended."""

    def __init__(self, folder, version, address=("127.0.0.1", 0), identity=None):
        self.version = version
        self.requests = []
        # One entry per connection once it has ended: "refused" for a handshake that failed,
        # "served" for one that carried requests, "silent" for one that carried none.
        self.connections = []
        if identity is None:
            identity = self_signed(folder, "server", "/CN=127.0.0.1",
                                   ["-addext", "subjectAltName=IP:127.0.0.1"])
        self.use(identity)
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

        class Server(http.server.ThreadingHTTPServer):
            # The handshake runs on the connection's own thread, so that one that fails is
            # seen, and a slow one holds up no other.
            def finish_request(self, request, client_address):
                asked = len(server.requests)
                try:
                    connection = server.context.wrap_socket(request, server_side=True)
                except (ssl.SSLError, OSError):
                    server.connections.append("refused")
                    return
                with connection:
                    Handler(connection, client_address, self)
                server.connections.append("served" if len(server.requests) > asked
                                          else "silent")

        self.httpd = Server(address, Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def use(self, identity):
        """Answers the connections that follow with identity: (certificate, key)."""
        self.certificate = identity[0]
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(*identity)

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

    def as_the_system_sees_it(self, trusted):
        """Mounts for a run of the program on a system whose certificate store holds only the
        authority trusted (a certificate file), hashed as openssl rehash leaves it, and whose
        hosts file puts the product website's host at a loopback address of this test's own;
        that address. The program then runs as shipped: no test variable names a server or a
        certificate. Skips the test where the machine cannot do this."""
        refused = private_mounts_refused()
        if refused:
            self.skipTest(refused)
        store = os.path.join(self.desktop.root, "certs")
        os.mkdir(store)
        shutil.copy(trusted, os.path.join(store, "vellumory-test-authority.pem"))
        subprocess.run(["openssl", "rehash", store], check=True, capture_output=True)
        address = f"127.{random.randint(1, 254)}.{random.randint(1, 254)}.{random.randint(1, 254)}"
        hosts = os.path.join(self.desktop.root, "hosts")
        with open(hosts, "w", encoding="utf-8") as names:
            names.write(f"127.0.0.1 localhost\n{address} {PRODUCT_HOST}\n")
        del self.desktop.env["VELLUMORY_TEST_UPDATE_SERVER"]
        self.assertNotIn("VELLUMORY_TEST_UPDATE_CA", self.desktop.env)
        return {"/etc/ssl/certs": store, "/etc/hosts": hosts}, address

    def serve_as_the_product_website(self, version, address, identity):
        """A manifest server at address on the HTTPS port, with identity (certificate, key)."""
        server = ManifestServer(self.desktop.root, version, (address, 443), identity)
        self.addCleanup(server.close)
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
        self.assertEqual(server.requests, [MANIFEST_PATH])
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

    def test_the_product_website_with_a_certificate_the_system_trusts_shows_the_banner(self):
        trusted = authority(self.desktop.root, "trusted-authority")
        mounts, address = self.as_the_system_sees_it(trusted[0])
        server = self.serve_as_the_product_website(
            "999.0", address,
            server_certificate(self.desktop.root, "website", PRODUCT_HOST, trusted))
        app = self.launch(mounts=mounts)
        self.assertTrue(wait_until(lambda: self.banner_rows(app) >= BANNER_HEIGHT, timeout=20),
                        f"no banner; connections: {server.connections}")
        self.assertEqual(server.requests, [MANIFEST_PATH])

    def test_a_certificate_the_system_does_not_trust_gets_no_request_and_no_banner(self):
        trusted = authority(self.desktop.root, "trusted-authority")
        unknown = authority(self.desktop.root, "unknown-authority")
        mounts, address = self.as_the_system_sees_it(trusted[0])
        cases = {
            "issued by an authority the system does not know": (PRODUCT_HOST, unknown),
            "issued for another host": ("elsewhere.example", trusted),
        }
        server = None
        for number, (case, (host, issuer)) in enumerate(cases.items()):
            with self.subTest(case):
                identity = server_certificate(self.desktop.root, f"website{number}", host, issuer)
                if server:
                    server.use(identity)
                else:
                    server = self.serve_as_the_product_website("999.0", address, identity)
                server.connections.clear()
                server.requests.clear()
                app = self.launch(mounts=mounts)
                try:
                    self.assertTrue(wait_until(lambda: server.connections, timeout=20),
                                    "the program did not connect")
                    self.assertEqual(server.requests, [])
                    self.assertEqual(self.banner_rows(app), 0)
                finally:
                    app.stop()

    def test_after_a_click_on_any_banner_button_typing_reaches_the_note(self):
        self.write_note("")
        opened = self.stub_xdg_open()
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
