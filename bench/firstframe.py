"""Start to the movie's first frame, as a player meets it at every game start: from the program's
start to the demo game's first frame (its first call of the page), split at the game page's request,
and the memory of all processes 8 s after the frame. The client's game address is its login page,
so it hands over at once. The bare page shows the same game at the game view's size, loading the
same Ruffle by a script tag, once with the client's GL switches and once with the engine's defaults
(the GPU blocklist: Ruffle's canvas renderer). The first start is in a fresh home folder, the
second in the same one, with what the first left there. The runners "... after login" come to the
game through a login page that the player spends 4 s on, clicking into it as one who starts to type
(the client warms the emulator then); their figure is the game page's request to the first frame.

    python3 bench/firstframe.py [RUNNER ...]   prints this machine's figures alone
"""
import shutil
import statistics
import sys
import tempfile
import time
import urllib.parse

import flash
from run import GAME_VIEW, RUNS, SETTLE_S, Bare, harness, pss_kb, tree

# bare-game.html without its own emulator: the client brings it.
CLIENT_PAGE = "/extra/bench/pages/client-game.html"
BARE_PAGE = "/extra/bench/pages/bare-game.html"
LOGIN_PAGE = "/extra/bench/pages/login.html"
LOGIN_S = 4


def requested(base, page, since):
    return next((t for path, t in flash.requests_after(base, since) if path.startswith(page)), None)


def first_frame(base, since, pid):
    """When the movie first called its page, and the memory SETTLE_S later."""
    frame = flash.event_after(base, "best", since)
    time.sleep(SETTLE_S)
    return frame and frame[0], pss_kb(tree(pid))


def client_start(base, game_server, home):
    program = flash.client(base, game_server, home, gameLoginUrl=base + CLIENT_PAGE + "?sid=bench")
    try:
        t0 = time.time()
        program.start()
        frame, memory = first_frame(base, t0, program.proc.pid)
        program.proc.terminate()  # as a player ends it: what it keeps is written out
        program.wait_exit(30)
        return t0, requested(base, CLIENT_PAGE, t0), frame, memory
    finally:
        program.close()


def after_login(page):
    """The bench's login page, which goes on to page after LOGIN_S."""
    return f"{LOGIN_PAGE}?after={round(LOGIN_S * 1000)}&next=" + urllib.parse.quote(page + "?sid=bench")


def client_after_login(base, game_server, home):
    """The client on a login page that the player clicks into a second after it shows, as one who
    starts to type, and that goes on to the game LOGIN_S after it loaded."""
    program = flash.client(base, game_server, home, gameLoginUrl=base + after_login(CLIENT_PAGE))
    try:
        t0 = time.time()
        program.start()
        popup = program.wait_popup()
        time.sleep(1)
        harness.click(popup.x + 20, popup.y + 20)
        frame, memory = first_frame(base, t0, program.proc.pid)
        program.proc.terminate()
        program.wait_exit(30)
        return t0, requested(base, CLIENT_PAGE, t0), frame, memory
    finally:
        program.close()


def bare_start(base, home, defaults, login=False):
    bare = Bare(base, after_login(BARE_PAGE) if login else BARE_PAGE, GAME_VIEW, profile=home, blocklist=defaults)
    try:
        t0 = time.time()
        frame, memory = first_frame(base, t0, bare.start())
        bare.quit()
        return t0, requested(base, BARE_PAGE, t0), frame, memory
    finally:
        bare.close()


RUNNERS = {
    "client": client_start,
    "bare": lambda base, game_server, home: bare_start(base, home, False),
    "defaults": lambda base, game_server, home: bare_start(base, home, True),
    "client after login": client_after_login,
    "bare after login": lambda base, game_server, home: bare_start(base, home, False, login=True),
    "defaults after login": lambda base, game_server, home: bare_start(base, home, True, login=True),
}
FIGURES = ("first", "second", "page", "in page", "memory")


def figures(base, game_server, which=tuple(RUNNERS)):
    """{runner: {figure: median}}: "first" and "second" start to the first frame (ms), and of the
    first start "page" (start to the game page's request, ms), "in page" (that request to the
    first frame, ms) and "memory" (KB)."""
    got = {name: {figure: [] for figure in FIGURES} for name in which}
    for _ in range(RUNS):
        for name in which:
            home = tempfile.mkdtemp(prefix="vantor-bench-home-")
            try:
                for start in ("first", "second"):
                    t0, page, frame, memory = RUNNERS[name](base, game_server, home)
                    if not (page and frame):
                        continue
                    got[name][start].append((frame - t0) * 1000)
                    if start == "first":
                        got[name]["page"].append((page - t0) * 1000)
                        got[name]["in page"].append((frame - page) * 1000)
                        got[name]["memory"].append(memory)
            finally:
                shutil.rmtree(home, ignore_errors=True)
    return {name: {k: statistics.median(v) if v else None for k, v in d.items()} for name, d in got.items()}


def main():
    which = sys.argv[1:] or list(RUNNERS)
    server, base, game_server = flash.start_server()
    try:
        result = figures(base, game_server, which)
    finally:
        server.kill()
    fmt = (lambda v, unit=1: "-" if v is None else f"{v / unit:.0f}")
    for name, d in result.items():
        print(f"{name}: first start {fmt(d['first'])} ms (page requested at {fmt(d['page'])}, then "
              f"{fmt(d['in page'])}), second start {fmt(d['second'])} ms, memory {fmt(d['memory'], 1024)} MB")


if __name__ == "__main__":
    main()
