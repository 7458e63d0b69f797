#!/usr/bin/env python3
"""Every figure of the client beside a bare Qt WebEngine page, measured in one run on this machine,
printed as one table. Each figure is the median of VANTOR_BENCH_RUNS runs (5 by default). Figures,
not verdicts: nothing here fails on time.

Run inside a display, after a build (scripts/bench.sh does both).
"""
import os
import platform
import subprocess

import accounts
import firstframe
import flash
import pagegame
import popups
import run
from run import RUNS, ROUNDS


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        memory = int(f.readline().split()[1]) / 1024 / 1024
    qt = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "libqt6webenginecore6"], capture_output=True,
                        text=True).stdout or "unknown"
    return (f"{model}, {os.cpu_count()} cores, {memory:.1f} GB, {platform.system()} {platform.release()}, "
            f"Qt WebEngine {qt}, display {os.environ.get('DISPLAY', '-')}")


def main():
    server, base, game_server = flash.start_server()
    try:
        c_start, c_mem, c_cpu, c_wake = run.measure_login(lambda b: run.Client(b), base)
        b_start, b_mem, b_cpu, b_wake = run.measure_login(lambda b: run.Bare(b), base)
        w_mem, w_cpu = run.measure_warm_login(base)
        c_second = run.measure_second_start(lambda b, home: run.Client(b, home=home), base)
        b_second = run.measure_second_start(lambda b, home: run.Bare(b, profile=home), base)
        game, bare_game = flash.game_figures(base, game_server)
        start = firstframe.figures(base, game_server)
        growth = run.measure_growth(base)
        canvas = flash.frame_time(base, game_server, "canvas")
        embedded = flash.frame_time(base, game_server, "embedded")
        renderers = flash.renderer_frame_times(base, game_server)
    finally:
        server.kill()
    pagegame_rows = pagegame.rows()
    accounts_rows = accounts.rows()
    popup_rows = popups.rows()

    mb = (lambda kb: None if kb is None else kb / 1024)
    rows = [
        ("start-up to the login page loaded (ms)", c_start, b_start),
        ("the same, the second start in the same home folder (ms)", c_second, b_second),
        ("memory with the login page: PSS of all processes (MB)", mb(c_mem), mb(b_mem)),
        ("idle CPU over 10 s with the login page (ms)", c_cpu * 1000, b_cpu * 1000),
        ("idle wake-ups of the main process (per s)", c_wake, b_wake),
        ("the login page clicked into, the client's emulator warmed: memory (MB)", mb(w_mem), mb(b_mem)),
        ("the same: idle CPU over 10 s (ms)", w_cpu * 1000, b_cpu * 1000),
        ("memory while the game runs: PSS of all processes (MB)", mb(game["memory"]), mb(bare_game["memory"])),
        ("marker to the game window shown (ms)", game["handover"], None),
        ("marker to the movie's first frame, cold (ms)", game["frame cold"], bare_game["frame cold"]),
        ("marker to the movie's first frame, warm (ms)", game["frame warm"], bare_game["frame warm"]),
        ("the bare page under the engine's GPU blocklist (no WebGL): game memory (MB)", None,
         mb(bare_game["memory blocklist"])),
        ("the bare page under the engine's GPU blocklist (no WebGL): first frame, cold (ms)", None,
         bare_game["frame blocklist"]),
    ]
    client, bare, defaults = start["client"], start["bare"], start["defaults"]
    rows += [
        ("start to the movie's first frame, first start (ms)", client["first"], bare["first"]),
        ("start to the movie's first frame, second start in the same home folder (ms)", client["second"],
         bare["second"]),
        ("first start: start to the game page's request (ms)", client["page"], bare["page"]),
        ("first start: the game page's request to the first frame (ms)", client["in page"], bare["in page"]),
        ("memory 8 s after the first frame: PSS of all processes (MB)", mb(client["memory"]), mb(bare["memory"])),
        ("the bare page with the engine's defaults (no WebGL): start to the first frame, first start (ms)", None,
         defaults["first"]),
        ("the same, second start (ms)", None, defaults["second"]),
        ("the same, memory 8 s after the first frame (MB)", None, mb(defaults["memory"])),
    ]
    client, bare, defaults = start["client after login"], start["bare after login"], start["defaults after login"]
    rows += [
        ("through a login page of 4 s, clicked into: the game page's request to the first frame (ms)",
         client["in page"], bare["in page"]),
        ("the same, memory 8 s after the first frame: PSS of all processes (MB)", mb(client["memory"]),
         mb(bare["memory"])),
        ("the bare page with the engine's defaults (no WebGL), through the login page: the game page's request "
         "to the first frame (ms)", None, defaults["in page"]),
    ]
    last = max(growth) if growth else None
    for n in sorted(growth):
        rows.append((f"main-process PSS after game round {n} (MB)", mb(growth[n]), None))
    if 10 in growth and last:
        rows.append((f"growth from round 10 to round {last} (MB)", mb(growth[last] - growth[10]), None))
    rows.append(("text-heavy movie: mean frame time, system fonts against Ruffle's own (ms)", canvas, embedded))
    rows += popup_rows

    fmt = (lambda v: "-" if v is None else f"{v:.1f}")
    print(f"Machine: {machine()}")
    print()
    print(f"| figure (median of {RUNS} runs; {ROUNDS} game rounds) | client | bare engine page | ratio |")
    print("|---|---|---|---|")
    for name, client, bare in rows:
        print(f"| {name} | {fmt(client)} | {fmt(bare)} | {run.ratio(client, bare)} |")
    print()
    print("The bare page shows the same pages at the same sizes, with the client's GL switches and a fresh "
          "home folder like the client's (the GL driver's shader cache as cold); on game "
          "pages it loads the same Ruffle by a script tag with the client's settings. The marker is the "
          "login's redirect to the game; the bare page's figure starts at its request for the game page. "
          "Cold: an empty profile; warm: the profile of a run before. From the start to the first frame, the "
          "client's game address is its login page, so it hands over at once, on a page like the bare page's "
          "without its script tag; through a login page, the client warms the emulator at the click. Memory is read "
          f"{run.SETTLE_S} s after the moment it describes.")
    print()
    print(f"| mean frame time on this machine's GL (ms, median of {RUNS} runs) | Ruffle's choice | WebGL | canvas |")
    print("|---|---|---|---|")
    drawn = (lambda v: "fails every frame" if v == flash.UNDRAWN else fmt(v))
    for movie in flash.RENDERER_MOVIES:
        print(f"| {movie} | " + " | ".join(drawn(renderers[(movie, r)]) for r in flash.RENDERERS) + " |")
    print()
    print(f"| the demo page game, about 40 MB in 200 files from a CDN (median of {pagegame.RUNS} runs) | client | "
          "bare engine page | ratio |")
    print("|---|---|---|---|")
    for name, client, bare in pagegame_rows:
        print(f"| {name} | {fmt(client)} | {fmt(bare)} | {run.ratio(client, bare)} |")
    print()
    print("The line is the CDN's, shared by all its connections. The client's game address is its login page, "
          "so it hands over at once; the bare page keeps a profile on disk as a browser does and loads the same "
          "Ruffle by a script tag. The first start after the preload follows a client that stayed on the login "
          "page until the preload had fetched the list's every file.")
    print()
    accounts.print_table(accounts_rows)
    print()
    print("Each client plays the busy movie in its game window; the three share one home folder, each in an "
          "account slot of its own. Minimised through the window's own button. The bare page shows the movie "
          "at its own size, with no socket (it has no bridge).")


if __name__ == "__main__":
    main()
