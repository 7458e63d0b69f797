#!/usr/bin/env python3
"""What a log-in pop-up costs: the demo login page's "QQ 登录" clicked, in the client (the pop-up in a
window of the client, with its opener) and in a bare engine page (the pop-up in a view of its own):
from the click to the pop-up's page loaded, and the memory it adds, read 8 s later, after a first
click into the page. Figures, not
verdicts.

Run inside a display, after a build: python3 bench/popups.py (bench/table.py prints it too).
"""
import statistics
import time

import flash
import run
from run import harness, pss_kb, tree

# The demo login page's "QQ 登录" button, in page pixels (demo/pages/login.html), and a place on its
# picture that does nothing.
QQ_BUTTON = (398 + 63, 356 + 17)
BLANK = (100, 300)


def one_run(base, make):
    """(ms from the click to the pop-up's page loaded, KB of PSS it adds) of one start."""
    runner = make(base)
    try:
        pid = runner.start()
        started = time.time()
        if not run.beacon_after(base, "login", started, 60):
            return None, None
        view = harness.wait_for(lambda: next((w for w in window_list(pid) if w.size == harness.POPUP_SIZE), None), 20)
        # A first click: the client warms the emulator for the game at the player's first click into
        # the login page, whichever it is. That is the login page's cost, not the pop-up's.
        harness.click(view.x + BLANK[0], view.y + BLANK[1])
        time.sleep(run.SETTLE_S)
        before = pss_kb(tree(pid))
        clicked = time.time()
        harness.click(view.x + QQ_BUTTON[0], view.y + QQ_BUTTON[1])
        loaded = run.beacon_after(base, "qq", clicked, 20)
        time.sleep(run.SETTLE_S)
        after = pss_kb(tree(pid))
        return (None if loaded is None else (loaded - clicked) * 1000), after - before
    finally:
        runner.close()


def window_list(pid):
    out = harness.run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).stdout.split()
    found = []
    for wid in out:
        try:
            found.append(harness.geometry(wid))
        except (KeyError, ValueError):
            pass
    return found


def figures(base, make):
    times, memory = [], []
    for _ in range(run.RUNS):
        ms, kb = one_run(base, make)
        if ms is not None:
            times.append(ms)
            memory.append(kb)
    median = (lambda values: statistics.median(values) if values else None)
    return median(times), median(memory)


def rows():
    server, base, _ = flash.start_server()
    try:
        client = figures(base, lambda b: run.Client(b))
        bare = figures(base, lambda b: run.Bare(b))
    finally:
        server.kill()
    mb = (lambda kb: None if kb is None else kb / 1024)
    return [
        ("a log-in pop-up: the click to its page loaded (ms)", client[0], bare[0]),
        ("a log-in pop-up: memory it adds, PSS of all processes (MB)", mb(client[1]), mb(bare[1])),
    ]


if __name__ == "__main__":
    fmt = (lambda v: "-" if v is None else f"{v:.1f}")
    print(f"| figure (median of {run.RUNS} runs) | client | bare engine page |")
    print("|---|---|---|")
    for name, client, bare in rows():
        print(f"| {name} | {fmt(client)} | {fmt(bare)} |")
