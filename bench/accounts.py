#!/usr/bin/env python3
"""What several accounts cost: one and three clients playing the tests' busy movie (Pulse: a tilted
grid redrawn at 30 frames a second, a timer and a socket heartbeat), shown, hidden by the boss key
and minimised, against a bare engine page playing the same movie shown; and what a second
account's first start downloads of the demo page game. Figures, not verdicts.

Run inside a display, after a build: python3 bench/accounts.py (bench/table.py prints it too).
"""
import shutil
import tempfile
import time
import urllib.parse

import flash
import run
from run import harness, pss_kb, tree

MEASURE_S = 15
SETTLE_S = 8


def cpu_by_process(pid):
    """CPU seconds so far of the client's main process, and of all its helpers together."""
    pids = tree(pid)
    return run.cpu_seconds([pid]), run.cpu_seconds([p for p in pids if p != pid])


def cpu_rates(pids, seconds=MEASURE_S):
    """ms of CPU a second over seconds: (main processes, helpers), summed over the clients."""
    before = [cpu_by_process(p) for p in pids]
    time.sleep(seconds)
    after = [cpu_by_process(p) for p in pids]
    main = sum(a[0] - b[0] for a, b in zip(after, before)) * 1000 / seconds
    helpers = sum(a[1] - b[1] for a, b in zip(after, before)) * 1000 / seconds
    return main, helpers


def pulse_client(base, game_server, home, name):
    page = f"{base}/extra/bench/pages/pulse.html?server={game_server}&id={name}&sid={name}"
    program = flash.client(base, game_server, home,
                           gameLoginUrl=f"{base}/redirect?to=" + urllib.parse.quote(page, safe=""))
    program.start()
    harness.wait_for(lambda: program.window(harness.GAME_SIZE), 60)
    return program


def minimise(programs):
    """Minimises each game window with its own "minbtn", the windows first moved apart so that no
    window covers another's button."""
    for n, program in enumerate(programs):
        harness.run("xdotool", "windowmove", str(program.window(harness.GAME_SIZE).id), str(100 * n), str(50 * n))
    time.sleep(1)
    for program in programs:
        harness.click(*harness.game_minimise_button(program.window(harness.GAME_SIZE)))
        time.sleep(0.5)


def accounts(base, game_server, count):
    """PSS and CPU of count clients in one home folder (account slots 1 to count)."""
    home = tempfile.mkdtemp(prefix="vantor-bench-home-")
    programs = []
    try:
        for n in range(count):
            programs.append(pulse_client(base, game_server, home, f"a{n + 1}"))
        time.sleep(SETTLE_S)
        pids = [p.proc.pid for p in programs]
        main = sum(pss_kb([pid]) for pid in pids) / 1024
        figures = {"memory": sum(pss_kb(tree(pid)) for pid in pids) / 1024, "shown": cpu_rates(pids)}
        figures["memory split"] = (main, figures["memory"] - main)
        harness.key("F9")
        time.sleep(2)
        figures["hidden"] = cpu_rates(pids)
        harness.key("F9")
        time.sleep(2)
        minimise(programs)
        time.sleep(2)
        figures["minimised"] = cpu_rates(pids)
        return figures
    finally:
        for program in programs:
            program.close()
        shutil.rmtree(home, ignore_errors=True)


def bare(base):
    page = run.Bare(base, "/extra/bench/pages/pulse.html?ruffle=1", (465, 465))
    pid = page.start()
    try:
        time.sleep(SETTLE_S + 5)
        before = run.cpu_seconds(tree(pid))
        time.sleep(MEASURE_S)
        cpu = (run.cpu_seconds(tree(pid)) - before) * 1000 / MEASURE_S
        return {"memory": pss_kb(tree(pid)) / 1024, "cpu": cpu}
    finally:
        page.close()


def second_account_bytes():
    """CDN bytes of the page game: the first account's first start, then the second's beside it."""
    platform = harness.Platform().start()
    home = tempfile.mkdtemp(prefix="vantor-bench-home-")
    programs = []
    try:
        sent = []
        for _ in range(2):
            since = time.time()
            program = harness.Program(harness.demo_ini(gameLoginUrl=f"{platform.base}/pagegame/?sid=b").replace(
                harness.DEMO, platform.base), demo=platform.base, home=home)
            programs.append(program.start())
            harness.wait_for(lambda: harness.beacon_reports("pagegame", since, platform.base).get("what") == "scene",
                             120, step=0.5)
            sent.append(sum(n for _, _, n in platform.cdn_log(clear=True)) / 1024)
        return sent
    finally:
        for program in programs:
            program.close()
        platform.stop()
        shutil.rmtree(home, ignore_errors=True)


def rows():
    server, base, game_server = flash.start_server()
    try:
        one, three, plain = accounts(base, game_server, 1), accounts(base, game_server, 3), bare(base)
    finally:
        server.kill()
    first, second = second_account_bytes()
    total = (lambda split: split[0] + split[1])
    out = [
        ("memory, PSS of all processes (MB)", one["memory"], three["memory"], plain["memory"]),
        ("memory: main processes / renderers and helpers (MB)", "%.0f / %.0f" % one["memory split"],
         "%.0f / %.0f" % three["memory split"], None),
        ("CPU shown (ms a second, all clients)", total(one["shown"]), total(three["shown"]), plain["cpu"])]
    for state in ("shown", "hidden", "minimised"):
        out.append((f"{state}: main processes / renderers and helpers (ms a second)",
                    "%.0f / %.0f" % one[state], "%.0f / %.0f" % three[state], None))
    out += [
        ("CPU hidden by the boss key (ms a second, all clients)", total(one["hidden"]), total(three["hidden"]),
         None),
        ("CPU minimised (ms a second, all clients)", total(one["minimised"]), total(three["minimised"]), None),
        ("the demo page game downloaded: the first account's first start, then the second's beside it (KB)",
         first, second, None),
    ]
    return out


def print_table(table):
    fmt = (lambda v: "-" if v is None else (v if isinstance(v, str) else f"{v:.1f}"))
    print(f"| several accounts on the busy movie ({MEASURE_S} s each) | one account | three accounts | "
          "bare engine page, the movie shown |")
    print("|---|---|---|---|")
    for name, one, three, plain in table:
        print(f"| {name} | {fmt(one)} | {fmt(three)} | {fmt(plain)} |")


if __name__ == "__main__":
    print_table(rows())
