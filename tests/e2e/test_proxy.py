"""Network/Proxy as a player behind a proxy has it: an HTTP proxy that asks for a password, and a SOCKS5
proxy, each of the test's own on loopback, see the platform's pages (on a host name that isn't
loopback, game.test) and the game movie's socket connection through the bridge; the password is never
printed; a malformed value is named and ignored."""
import base64
import select
import socket
import struct
import threading
import unittest
import urllib.parse

from harness import LOGIN_SIZE, Platform, ProgramTest, demo_ini, wait_for

PASSWORD = "pa55-w0rd"
# The platform and its game server go by a name that neither the engine nor Qt takes for this
# machine (the test desktop maps it to 127.0.0.1 in /etc/hosts): loopback addresses never go
# through a proxy.
HOST = "game.test"


def relay(a, b):
    try:
        while True:
            ready, _, _ = select.select([a, b], [], [], 30)
            if not ready:
                return
            for s in ready:
                data = s.recv(65536)
                if not data:
                    return
                (b if s is a else a).sendall(data)
    except OSError:
        pass
    finally:
        a.close()
        b.close()


class Proxy:
    """A proxy on a free loopback port that notes each place it was asked to connect to."""

    def __init__(self):
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(64)
        self.port = self.server.getsockname()[1]
        self.targets = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            threading.Thread(target=self.handle, args=(client,), daemon=True).start()

    def connect(self, client, host, port, first=b""):
        self.targets.append(f"{host}:{port}")
        upstream = socket.create_connection((host, port), timeout=10)
        if first:
            upstream.sendall(first)
        relay(client, upstream)


class HttpProxy(Proxy):
    """Asks for user "vantor" and the password; tunnels CONNECT, forwards absolute-address requests."""

    def handle(self, client):
        expected = b"Basic " + base64.b64encode(f"vantor:{PASSWORD}".encode())
        buffered = b""
        while True:  # as a real proxy does, it keeps the connection after asking for the password
            while b"\r\n\r\n" not in buffered:
                data = client.recv(65536)
                if not data:
                    client.close()
                    return
                buffered += data
            head, buffered = buffered.split(b"\r\n\r\n", 1)
            lines = head.split(b"\r\n")
            if any(l.lower().startswith(b"proxy-authorization: ") and l.split(b": ", 1)[1] == expected
                   for l in lines[1:]):
                break
            client.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                           b"Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n")
        method, target, version = lines[0].split(b" ", 2)
        rest = [l for l in lines[1:] if not l.lower().startswith(b"proxy-")]
        if method == b"CONNECT":
            host, port = target.decode().rsplit(":", 1)
            client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            self.connect(client, host, int(port), buffered)
            return
        url = urllib.parse.urlsplit(target.decode())
        path = (url.path or "/") + (f"?{url.query}" if url.query else "")
        request = b" ".join([method, path.encode(), version]) + b"\r\n" + b"\r\n".join(rest) + b"\r\n\r\n"
        self.connect(client, url.hostname, url.port or 80, request + buffered)


class Socks5Proxy(Proxy):
    def handle(self, client):
        try:
            client.recv(2 + 255)  # version, methods
            client.sendall(b"\x05\x00")  # no authentication
            version, command, _, kind = client.recv(4)
            if kind == 1:
                host = socket.inet_ntoa(client.recv(4))
            elif kind == 3:
                host = client.recv(client.recv(1)[0]).decode()
            else:
                host = socket.inet_ntop(socket.AF_INET6, client.recv(16))
            port = struct.unpack(">H", client.recv(2))[0]
            client.sendall(b"\x05\x00\x00\x01" + socket.inet_aton("127.0.0.1") + struct.pack(">H", 0))
            self.connect(client, host, port)
        except (OSError, ValueError):
            client.close()


def ini(platform, proxy):
    site = f"http://{HOST}:{platform.port}"
    return demo_ini(gameLoginUrl=f"{site}/client/?gid=512", official=f"{site}/") + \
        f"\n[Flash]\nSockets={HOST}:{platform.game_port}\n[Network]\nProxy={proxy}\n"


@unittest.skipUnless(socket.gethostbyname(HOST) == "127.0.0.1", f"{HOST} isn't in /etc/hosts")
class ProxyTest(ProgramTest):
    def setUp(self):
        self.platform = Platform(game_host=HOST).start()
        self.addCleanup(self.platform.stop)

    def test_pages_and_the_movies_socket_go_through_the_proxy(self):
        for kind, make, address in (
                ("http", HttpProxy, lambda p: f"http://vantor:{PASSWORD}@127.0.0.1:{p.port}"),
                ("socks5", Socks5Proxy, lambda p: f"socks5://127.0.0.1:{p.port}")):
            with self.subTest(kind):
                proxy = make()
                program = self.program(ini(self.platform, address(proxy)), demo=self.platform.base)
                program.start()
                game = program.login_flow()
                self.assertIsNotNone(game, program.stderr())
                # The pages, by their host name, and the movie's socket to the game server.
                server = f"{HOST}:{self.platform.game_port}"
                self.assertTrue(wait_for(lambda: server in proxy.targets, 30), proxy.targets)
                self.assertIn(f"{HOST}:{self.platform.port}", proxy.targets)
                self.assertNotIn(PASSWORD, program.stderr())
                program.close()

    def test_malformed_value_is_named_and_ignored(self):
        program = self.program(ini(self.platform, f"htp://vantor:{PASSWORD}@127.0.0.1:1"))
        program.start()
        self.assertIsNotNone(program.wait_window(LOGIN_SIZE))
        self.assertTrue(wait_for(lambda: "Network/Proxy is ignored" in program.stderr(), 10), program.stderr())
        self.assertEqual(program.stderr().count("Network/Proxy"), 1)
        self.assertNotIn(PASSWORD, program.stderr())


if __name__ == "__main__":
    unittest.main()
