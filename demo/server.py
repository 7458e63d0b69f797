#!/usr/bin/env python3
"""The local demo platform: home page, client login page, site pages, a game page with the Flash
game, and the game's own TCP server beside the web server. Python's standard library only; both
listen on 127.0.0.1.

Usage: server.py [--port N] [--game-port N] [--swf FILE] [--extra-root DIR] [--movies DIR] [--game-host NAME]
                 [--pagegame DIR] [--cdn-port N] [--rate BYTES_PER_S]
  --game-port is the game server's TCP port (0: a free one; the line it prints names it).
  --swf is the game movie that the build compiles from demo/game/ (build/demo/game.swf); SWFObject,
    which the build installs beside it, is served as /static/swfobject.js.
  --extra-root serves the files of DIR under /extra/ (the tests' own pages).
  --movies serves the files of DIR under /movies/ (the tests' own movies, build/tests/movies).
  --game-host is the name the game page gives its movie for the game server (127.0.0.1).
  --pagegame is the page game's folder (build/demo/pagegame), which the CDN serves on 127.0.0.2,
    a host apart from the pages, at --cdn-port (0: a free one), cacheable and with ETags; the page
    game's page is /pagegame/?sid=..., its preload list /pagegame/preload.txt. --rate limits the
    CDN's line to that many bytes a second, shared by all its connections. What the CDN sent is
    in /cdn-log (?clear empties it after the answer).
"""
import asyncio
import argparse
import email.utils
import html
import json
import os
import secrets
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
DEFAULT_SWF = os.path.join(HERE, "..", "build", "demo", "game.swf")
DEFAULT_MOVIES = os.path.join(HERE, "..", "build", "tests", "movies")
DEFAULT_PAGEGAME = os.path.join(HERE, "..", "build", "demo", "pagegame")
CDN_HOST = "127.0.0.2"
SITE_PAGES = {"/": "官网", "/recharge/": "充值", "/forum/": "论坛", "/service/": "客服"}


def page(title, body):
    with open(os.path.join(PAGES, "frame.html"), encoding="utf-8") as f:
        return f.read().replace("{{TITLE}}", html.escape(title)).replace("{{BODY}}", body).encode("utf-8")


BEACONS = []  # (what, time): pages that finished loading and logins, for the benchmarks
REQUESTS = []  # (host header, path with query, time) of every request, for the tests; bounded
MAX_REQUESTS = 10000
COOKIES = []  # (path, Cookie header) of the requests that carried one, for the tests
CDN_LOG = []  # (path with query, status, body bytes sent, time) of the CDN's answers; bounded


class Handler(BaseHTTPRequestHandler):
    server_version = "VantorDemo/1"
    extra_root = None
    movies_root = DEFAULT_MOVIES
    swf_path = DEFAULT_SWF
    game_server = ""  # host:port of the game's TCP server
    pagegame_root = DEFAULT_PAGEGAME
    cdn_base = ""  # the page game's folder on the CDN, with a trailing slash

    def log_message(self, fmt, *args):  # quiet unless asked
        if os.environ.get("VANTOR_DEMO_LOG"):
            super().log_message(fmt, *args)

    def send(self, status, body, content_type="text/html; charset=utf-8", headers=(), cache="no-store"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", cache)
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)  # "?clear" counts
        if url.path not in ("/requests", "/cookies"):
            del REQUESTS[:-MAX_REQUESTS]
            REQUESTS.append((self.headers.get("Host", ""), self.path, time.time()))
            if self.headers.get("Cookie"):
                del COOKIES[:-MAX_REQUESTS]
                COOKIES.append((self.path, self.headers.get("Cookie"), time.time()))
        if url.path in SITE_PAGES:
            name = SITE_PAGES[url.path]
            return self.send(200, page(name, f"<h1>{name}</h1><p>Vantor 游戏平台 · {name}页面</p>"))
        if url.path == "/client/":
            with open(os.path.join(PAGES, "login.html"), "rb") as f:
                return self.send(200, f.read())
        if url.path in ("/client/qq", "/client/pay"):
            name = "qqlogin.html" if url.path == "/client/qq" else "pay.html"
            with open(os.path.join(PAGES, name), "rb") as f:
                return self.send(200, f.read())
        if url.path == "/game/":
            sid = html.escape(query.get("sid", [""])[0])
            with open(os.path.join(PAGES, "game.html"), encoding="utf-8") as f:
                text = f.read().replace("{{SID}}", sid).replace("{{GAME_SERVER}}", self.game_server)
                return self.send(200, text.encode("utf-8"))
        if url.path == "/static/game.swf":
            try:
                with open(self.swf_path, "rb") as f:
                    return self.send(200, f.read(), "application/x-shockwave-flash")
            except OSError as e:
                print(f"demo: no game movie at {self.swf_path} ({e}); build it first", file=sys.stderr)
                return self.send(404, b"")
        if url.path == "/static/swfobject.js":
            return self.serve_file(os.path.dirname(self.swf_path), "swfobject.js")
        if url.path.startswith("/movies/"):
            return self.serve_file(self.movies_root, url.path[len("/movies/"):])
        if url.path == "/beacon":
            BEACONS.append((query.get("page", ["?"])[0], time.time()))
            return self.send(204, b"")
        if url.path == "/beacons":
            body = json.dumps(BEACONS).encode()
            return self.send(200, body, "application/json")
        if url.path == "/requests":
            if "clear" in query:
                REQUESTS.clear()
            return self.send(200, json.dumps(REQUESTS).encode(), "application/json")
        if url.path == "/pagegame/":
            with open(os.path.join(PAGES, "pagegame.html"), encoding="utf-8") as f:
                return self.send(200, f.read().replace("{{CDN}}", self.cdn_base).encode("utf-8"))
        if url.path == "/pagegame/preload.txt":
            return self.send(200, preload_list(self.pagegame_root, self.cdn_base).encode(), "text/plain; charset=utf-8")
        if url.path == "/cdn-log":
            body = json.dumps(CDN_LOG).encode()
            if "clear" in query:  # what was logged so far goes with this answer
                CDN_LOG.clear()
            return self.send(200, body, "application/json")
        if url.path == "/cookies":
            return self.send(200, json.dumps(COOKIES).encode(), "application/json")
        if url.path == "/redirect":
            return self.send(302, b"", headers=[("Location", query.get("to", ["/"])[0])])
        if url.path == "/autologin/":
            # A platform that sends a logged-in player straight on to the game, at every load.
            return self.send(302, b"", headers=[("Location", "/game/?gid=512&user=auto&sid=auto")])
        if url.path == "/hang":
            return self.hang(float(query.get("seconds", ["60"])[0]))
        if url.path.startswith("/extra/") and self.extra_root:
            return self.serve_file(self.extra_root, url.path[len("/extra/"):])
        return self.send(404, page("404", "<h1>404</h1>"))

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/beacon":
            return self.do_GET()
        if url.path != "/client/login":
            return self.send(404, b"")
        length = int(self.headers.get("Content-Length") or 0)
        form = urllib.parse.parse_qs(self.rfile.read(min(length, 65536)).decode("utf-8", "replace"))
        user = form.get("user", ["player"])[0] or "player"
        BEACONS.append(("login-post", time.time()))
        sid = secrets.token_hex(8)
        game = "/pagegame/" if form.get("game", [""])[0] == "pagegame" else "/game/"
        target = f"{game}?gid=512&user={urllib.parse.quote(user)}&sid={sid}"
        # "Remember me": a lasting cookie, which the client keeps only when told to.
        remember = f"vantor_player={urllib.parse.quote(user)}; Max-Age=2592000; Path=/"
        self.send(302, b"", headers=[("Location", target), ("Set-Cookie", remember)])

    def hang(self, seconds):
        """A page that never finishes loading: headers and a first part, then nothing (bounded)."""
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.end_headers()
        # Enough of a page for the engine to show it while the rest never comes.
        self.wfile.write(b"<html><head><title>loading</title></head><body><p>loading</p>" + b" " * 4096)
        self.wfile.flush()
        deadline = time.monotonic() + min(seconds, 300)
        try:
            while time.monotonic() < deadline:
                time.sleep(0.5)
                self.wfile.write(b" ")
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def serve_file(self, folder, name):
        root = os.path.realpath(folder)
        path = os.path.realpath(os.path.join(root, name))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return self.send(404, b"")
        types = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".swf": "application/x-shockwave-flash",
                 ".wasm": "application/wasm"}
        # The emulator's files, as a game site serves them: cacheable, so that a browser with a
        # profile on disk keeps them between runs.
        cache = "public, max-age=86400" if name.startswith("ruffle/") else "no-store"
        with open(path, "rb") as f:
            self.send(200, f.read(), types.get(os.path.splitext(path)[1], "application/octet-stream"), cache=cache)


def preload_list(root, cdn_base):
    """The page game's files as the platform publishes them for the client's preload."""
    lines = ["# The page game's files, newest versions (see versions.txt)", f"{cdn_base}loader.swf?v=1"]
    try:
        with open(os.path.join(root, "versions.txt"), encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    lines.append(f"{cdn_base}{parts[0]}?v={parts[1]}")
    except OSError:
        pass
    return "\n".join(lines) + "\n"


class Line:
    """A player's line: all of the CDN's connections share its bytes per second."""

    def __init__(self, rate):
        self.rate = rate
        self.lock = threading.Lock()
        self.free_at = time.monotonic()

    def send(self, wfile, data, chunk=16384):
        for start in range(0, len(data), chunk):
            part = data[start:start + chunk]
            if self.rate:
                with self.lock:
                    now = time.monotonic()
                    self.free_at = max(self.free_at, now) + len(part) / self.rate
                    wait = self.free_at - now
                time.sleep(max(0.0, wait - len(part) / self.rate))
            wfile.write(part)


class CdnHandler(BaseHTTPRequestHandler):
    """The page game's CDN: its files, cacheable for a day, with an ETag and a date to check them
    against, over a line of the given speed."""
    server_version = "VantorCDN/1"
    root = DEFAULT_PAGEGAME
    line = Line(0)
    max_age = 86400  # how long its files are fresh, in seconds

    def log_message(self, fmt, *args):
        if os.environ.get("VANTOR_DEMO_LOG"):
            super().log_message(fmt, *args)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path[len("/pagegame/"):]) if url.path.startswith("/pagegame/") else ""
        root = os.path.realpath(self.root)
        path = os.path.realpath(os.path.join(root, name))
        # The game's sources (its src/ folder) are not served.
        if not name or not path.startswith(root + os.sep) or not os.path.isfile(path) \
                or os.path.relpath(path, root).startswith("src" + os.sep):
            return self.answer(404, b"", {})
        stat = os.stat(path)
        etag = f'"{stat.st_size:x}-{int(stat.st_mtime):x}"'
        headers = {"ETag": etag, "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True),
                   "Cache-Control": f"public, max-age={self.max_age}", "Access-Control-Allow-Origin": "*"}
        if name == "versions.txt":
            headers["Cache-Control"] = "no-cache"
        if self.unchanged(etag, stat.st_mtime):
            return self.answer(304, b"", headers)
        types = {".swf": "application/x-shockwave-flash", ".png": "image/png", ".mp3": "audio/mpeg",
                 ".txt": "text/plain; charset=utf-8"}
        with open(path, "rb") as f:
            body = f.read()
        self.answer(200, body, dict(headers, **{"Content-Type": types.get(os.path.splitext(path)[1],
                                                                               "application/octet-stream")}))

    def unchanged(self, etag, mtime):
        """Whether the request's conditions say the client has this version: its ETag, or else a
        date no older than the file (the engine sends only the date at times)."""
        if self.headers.get("If-None-Match") is not None:
            return self.headers["If-None-Match"] == etag
        try:
            since = email.utils.parsedate_to_datetime(self.headers.get("If-Modified-Since", ""))
        except (TypeError, ValueError):
            return False
        return since is not None and since.timestamp() >= int(mtime)

    def answer(self, status, body, headers):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        if status != 304:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        sent = 0
        if self.command != "HEAD" and body:
            try:
                self.line.send(self.wfile, body)
                sent = len(body)
            except ConnectionError:
                pass
        del CDN_LOG[:-MAX_REQUESTS]
        CDN_LOG.append((self.path, status, sent, time.time()))


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that leaves a page while it loads is no error of the platform's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


async def serve_game(reader, writer):
    """The game server: a line protocol over raw TCP. HELLO name -> WELCOME zone; SCORE n -> OK n;
    PING x -> PONG x (kept short for the latency benchmark). What it hears is in /requests."""
    zone = "一区"
    try:
        while line := await reader.readline():
            text = line.decode("utf-8", "replace").strip()
            REQUESTS.append(("game-server", text[:200], time.time()))
            word, _, rest = text.partition(" ")
            if word == "HELLO":
                writer.write(f"WELCOME {zone}\n".encode("utf-8"))
            elif word == "SCORE":
                writer.write(f"OK {rest}\n".encode("utf-8"))
            elif word == "PING":
                writer.write(f"PONG {rest}\n".encode("utf-8"))
            await writer.drain()
    except (ConnectionError, asyncio.IncompleteReadError):
        pass
    finally:
        writer.close()


def start_game_server(port):
    """Runs the game server on a thread of its own; returns its port."""
    ready = threading.Event()
    bound = []

    async def run():
        server = await asyncio.start_server(serve_game, "127.0.0.1", port)
        bound.append(server.sockets[0].getsockname()[1])
        ready.set()
        async with server:
            await server.serve_forever()

    threading.Thread(target=lambda: asyncio.run(run()), daemon=True).start()
    ready.wait(10)
    return bound[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8512)
    parser.add_argument("--game-port", type=int, default=8513)
    parser.add_argument("--swf", default=DEFAULT_SWF)
    parser.add_argument("--extra-root")
    parser.add_argument("--movies", default=DEFAULT_MOVIES)
    parser.add_argument("--game-host", default="127.0.0.1", help="the game server's host name in the game page")
    parser.add_argument("--pagegame", default=DEFAULT_PAGEGAME)
    parser.add_argument("--cdn-port", type=int, default=8514)
    parser.add_argument("--rate", type=int, default=0, help="the CDN's line in bytes a second (0: unlimited)")
    parser.add_argument("--cdn-max-age", type=int, default=86400, help="how long the CDN's files are fresh (s)")
    args = parser.parse_args()
    Handler.pagegame_root = CdnHandler.root = args.pagegame
    CdnHandler.line = Line(args.rate)
    CdnHandler.max_age = args.cdn_max_age
    cdn = Server((CDN_HOST, args.cdn_port), CdnHandler)
    threading.Thread(target=cdn.serve_forever, daemon=True).start()
    Handler.cdn_base = f"http://{CDN_HOST}:{cdn.server_port}/pagegame/"
    Handler.extra_root = args.extra_root
    Handler.movies_root = args.movies
    Handler.swf_path = args.swf
    game_port = start_game_server(args.game_port)
    Handler.game_server = f"{args.game_host}:{game_port}"
    server = Server(("127.0.0.1", args.port), Handler)
    print(f"demo platform on http://127.0.0.1:{server.server_port}/, game server on 127.0.0.1:{game_port}, "
          f"page game's CDN on {Handler.cdn_base}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
