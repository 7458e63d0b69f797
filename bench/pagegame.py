"""The page game over a player's line: the demo page game (a loader movie, its modules, pictures and
sounds, about 40 MB in about 200 files) from a CDN of its own, throttled to a line's speed. From the
request for the game page to the movie's first scene, in the client (the game's files on disk) and
in a bare engine page with a profile on disk, as a browser keeps one: the first start, the second,
and for the client the first start after its preload ran while the player was on the login page.
And what the preload costs the login page, and the cache folder against its bound.
"""
import json
import os
import shutil
import statistics
import tempfile
import threading
import time
import urllib.parse

import run
from run import GAME_VIEW, Bare, harness

RUNS = min(run.RUNS, 3)  # a run over the slow line takes minutes
# name, the CDN's bytes a second (0: as fast as this machine serves them)
LINES = (("32 Mbit/s", 4_000_000), ("8 Mbit/s", 1_000_000), ("an unlimited line", 0))
GAME_PAGE = "/pagegame/?sid=bench"
LOGIN_PAGE = "/client/?gid=512"
BOUND_MB = 20  # the cache size of the bound's figure, half the game
GAME_MB = 40


class Line:
    """A platform of its own whose page game's CDN serves at one speed."""

    def __init__(self, rate):
        self.rate = rate
        self.platform = harness.Platform(rate=rate, extra_root=harness.BUILD).start()
        self.base = self.platform.base
        self.cdn = f"http://127.0.0.2:{self.platform.cdn_port}/pagegame/"
        self.preload = f"[Cache]\nPreload={self.base}/pagegame/preload.txt\n"
        self.files = sum(1 for line in run._get(self.base + "/pagegame/preload.txt").decode().splitlines()
                         if line.strip() and not line.startswith("#"))

    def timeout(self):
        return 60 + (GAME_MB * 1024 * 1024 / self.rate * 2 if self.rate else 0)

    def scene(self, since, page):
        """Milliseconds from the first request for page since then to the movie's first scene;
        None when the movie failed or never told."""
        def find():
            requested = None
            for _, path, t in json.loads(run._get(self.base + "/requests") or b"[]"):
                if t < since:
                    continue
                if requested is None and path.startswith(page):
                    requested = t
                if path.startswith("/beacon?page=pagegame&what="):
                    what = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)["what"][0]
                    if what in ("scene", "failed"):
                        return (requested, t if what == "scene" else None)
            return None
        found = harness.wait_for(find, self.timeout(), step=0.05)
        if not found or None in found:
            return None
        return (found[1] - found[0]) * 1000

    def preloaded(self):
        """Whether the CDN has sent the body of every file of the list."""
        return len({path for path, status, sent in self.platform.cdn_log() if status == 200 and sent > 0
                    and "versions.txt" not in path}) >= self.files

    def client(self, home, login=GAME_PAGE, extra=""):
        ini = harness.demo_ini(gameLoginUrl=self.base + login) + extra
        return harness.Program(ini, demo=self.base, home=home)

    def client_game(self, home, extra=""):
        program = self.client(home, extra=extra)
        t0 = time.time()
        program.start()
        try:
            return self.scene(t0, "/pagegame/?")
        finally:
            end(program)

    def bare_game(self, profile):
        bare = Bare(self.base, "/extra/bench/pages/bare-pagegame.html?cdn=" + urllib.parse.quote(self.cdn), GAME_VIEW,
                    profile=profile)
        t0 = time.time()
        bare.start()
        try:
            return self.scene(t0, "/extra/bench/pages/bare-pagegame")
        finally:
            bare.quit()

    def client_login(self, home, extra=""):
        """Start-up to the login page loaded, with the client left running."""
        program = self.client(home, LOGIN_PAGE, extra)
        t0 = time.time()
        program.start()
        loaded = run.beacon_after(self.base, "login", t0)
        return program, (loaded - t0) * 1000 if loaded else None

    def stop(self):
        self.platform.stop()


def end(program):
    """Ends a client as a player does, so that it writes out what it keeps."""
    if program.proc and program.proc.poll() is None:
        program.proc.terminate()
        program.wait_exit(30)
    program.close()


def in_home(work):
    home = tempfile.mkdtemp(prefix="vantor-bench-home-")
    try:
        return work(home)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def folder_bytes(folder):
    total = 0
    for d, _, names in os.walk(folder):
        for n in names:
            try:
                total += os.path.getsize(os.path.join(d, n))
            except OSError:  # the engine removed it meanwhile
                pass
    return total


def starts(line):
    """Medians of the line's figures: client and bare first and second start, client after a preload,
    and the client's start-up to the login page with and without the preload list."""
    figures = {k: [] for k in ("client first", "client second", "bare first", "bare second", "client preloaded",
                               "login", "login preloading")}

    def client(home):
        figures["client first"].append(line.client_game(home))
        figures["client second"].append(line.client_game(home))

    def bare(home):
        figures["bare first"].append(line.bare_game(home))
        figures["bare second"].append(line.bare_game(home))

    def preloaded(home):
        program, loaded = line.client_login(home, line.preload)
        figures["login preloading"].append(loaded)
        harness.wait_for(line.preloaded, line.timeout(), step=0.5)
        end(program)
        figures["client preloaded"].append(line.client_game(home, line.preload))

    def plain_login(home):
        program, loaded = line.client_login(home)
        figures["login"].append(loaded)
        end(program)

    for _ in range(RUNS):
        for work in (client, bare, preloaded, plain_login):
            line.platform.cdn_log(clear=True)
            in_home(work)
    return {k: statistics.median(v) if None not in v and v else None for k, v in figures.items()}


def largest_cache(line):
    """The largest the cache folder grew (MB) with CacheSize=BOUND_MB through a preload and a game."""
    extra = f"[Config]\nCacheSize={BOUND_MB}\n" + line.preload

    def work(home):
        folder = os.path.join(home, harness.CACHE)
        largest, done = [0], threading.Event()

        def watch():
            while not done.is_set():
                largest[0] = max(largest[0], folder_bytes(folder))
                time.sleep(0.2)
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            program, _ = line.client_login(home, extra)
            time.sleep(20)  # the list fetched, the bound reached
            end(program)
            line.client_game(home, extra)
        finally:
            done.set()
            watcher.join()
        return largest[0] / 1024 / 1024
    return in_home(work)


def rows():
    """(figure, client, bare page) rows of the page game's table."""
    out = []
    for name, rate in LINES:
        line = Line(rate)
        try:
            f = starts(line)
            if rate == LINES[0][1]:
                out.append((f"start-up to the login page loaded, with the preload list (ms; without: "
                            f"{f['login']:.0f})" if f["login"] else "start-up with the preload list (ms)",
                            f["login preloading"], None))
                out.append((f"largest cache folder with CacheSize={BOUND_MB}, a preload and a game (MB)",
                            largest_cache(line), None))
        finally:
            line.stop()
        out.append((f"page game over {name}: game page to first scene, first start (ms)", f["client first"],
                    f["bare first"]))
        out.append((f"page game over {name}: the same, second start (ms)", f["client second"], f["bare second"]))
        out.append((f"page game over {name}: the same, first start after the preload (ms)", f["client preloaded"],
                    None))
    return out
