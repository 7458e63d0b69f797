"""Measuring helpers, the runners of the client and of a bare engine page, and the login-page and
growth figures. bench/table.py runs everything and prints the table.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
os.environ.setdefault("VANTOR_BUILD_DIR", os.path.join(HERE, "..", "build"))
import harness  # noqa: E402

RUNS = int(os.environ.get("VANTOR_BENCH_RUNS", "5"))
# The game window's browser: 1250 x 700 less the top bar and the frame. The bare page shows game
# pages at that size, like for like.
GAME_VIEW = (1247, 666)
ROUNDS = int(os.environ.get("VANTOR_BENCH_ROUNDS", "100"))
# Memory is read this long after the moment it describes: the engine hands freed memory back to
# the system 5 s after a load or a discard.
SETTLE_S = 8
BARE = os.path.join(harness.BUILD, "bench", "vantor-bare-page")
TICKS = os.sysconf("SC_CLK_TCK")


def _get(url):
    try:
        with urllib.request.urlopen(url, timeout=2) as r:
            return r.read()
    except OSError:
        return None


def beacon_after(base, what, since, timeout=60):
    def find():
        for name, t in json.loads(_get(base + "/beacons") or b"[]"):
            if name == what and t >= since:
                return t
        return None
    return harness.wait_for(find, timeout, step=0.01)


def tree(pid):
    """pid and all its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError):
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


pss_kb = harness.pss_kb


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, ValueError):
            pass
    return total / TICKS


def wakeups(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if "ctxt_switches" in line:
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


class Client:
    name = "client"

    def __init__(self, base, home=None, **ini):
        self.base = base
        self.program = harness.Program(harness.demo_ini(**ini).replace(harness.DEMO, base), demo=base, home=home)

    def start(self):
        self.program.start()
        return self.program.proc.pid

    def close(self):
        self.program.close()


class Bare:
    name = "bare page"
    # Under Xvfb the GL is Mesa's software one, where the client lifts the engine's GPU blocklist
    # for WebGL and keeps compositing on the CPU: the bare page gets the same switches, like for
    # like, unless it is to show what the blocklist alone gives.
    SOFTWARE_GL_SWITCHES = "--ignore-gpu-blocklist --disable-gpu-compositing"

    def __init__(self, base, path="/client/?gid=512", size=None, profile=None, blocklist=False):
        self.url = base + path
        self.size = size  # the view's size; the login page's by default
        self.profile = profile  # a profile folder kept between runs; off the record without
        self.blocklist = blocklist
        self.proc = None
        self.home = None

    def start(self):
        # A home folder as the client's: fresh, or the kept profile's, so that the GL driver's
        # shader cache is as cold or as warm as the client's (Debian 13's Mesa keeps one there).
        self.home = self.profile or tempfile.mkdtemp(prefix="vantor-bare-home-")
        env = dict(os.environ, QTWEBENGINE_DISABLE_SANDBOX="1", HOME=self.home)
        if not self.blocklist:
            env["QTWEBENGINE_CHROMIUM_FLAGS"] = self.SOFTWARE_GL_SWITCHES
        if self.profile:
            env["VANTOR_BARE_PROFILE"] = self.profile
        size = [str(n) for n in self.size] if self.size else []
        self.proc = subprocess.Popen([BARE, self.url, *size], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, env=env, start_new_session=True)
        return self.proc.pid

    def quit(self):
        """Ends it cleanly, its profile written out."""
        self.proc.stdin.close()
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            pass
        self.close()

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()
        if self.proc.stdin:
            self.proc.stdin.close()
        if self.home and not self.profile:
            shutil.rmtree(self.home, ignore_errors=True)


def idle_figures(pid):
    pids = tree(pid)
    cpu0, wake0 = cpu_seconds(pids), wakeups(pid)
    time.sleep(10)
    pids = tree(pid)
    return cpu_seconds(pids) - cpu0, (wakeups(pid) - wake0) / 10


def measure_login(make, base):
    """Start-up, memory and idle figures with the login page shown."""
    startup, memory, cpu, wake = [], [], [], []
    for _ in range(RUNS):
        runner = make(base)
        t0 = time.time()
        pid = runner.start()
        loaded = beacon_after(base, "login", t0)
        startup.append((loaded - t0) * 1000)
        time.sleep(2)
        memory.append(pss_kb(tree(pid)))
        c, w = idle_figures(pid)
        cpu.append(c)
        wake.append(w)
        runner.close()
    return statistics.median(startup), statistics.median(memory), statistics.median(cpu), statistics.median(wake)


def measure_warm_login(base):
    """Memory and idle CPU of the client's login page clicked into, as by a player who starts to
    type: the client warms the emulator then, which is to cost nothing once done."""
    memory, cpu = [], []
    for _ in range(RUNS):
        client = Client(base)
        t0 = time.time()
        pid = client.start()
        beacon_after(base, "login", t0)
        popup = client.program.wait_popup()
        harness.click(popup.x + 20, popup.y + 20)
        time.sleep(SETTLE_S)  # the warm-up takes 1 to 2 s
        memory.append(pss_kb(tree(pid)))
        cpu.append(idle_figures(pid)[0])
        client.close()
    return statistics.median(memory), statistics.median(cpu)


def measure_second_start(make, base):
    """Start-up to the login page loaded when it starts the second time in the same home folder
    (make(base, folder)), with what the first start left there: the GL driver's shader cache."""
    startup = []
    for _ in range(RUNS):
        folder = tempfile.mkdtemp(prefix="vantor-bench-home-")
        try:
            for _ in range(2):
                runner = make(base, folder)
                t0 = time.time()
                runner.start()
                loaded = beacon_after(base, "login", t0)
                time.sleep(1)  # the driver writes its cache behind the first frames
                runner.close()
            if loaded:
                startup.append((loaded - t0) * 1000)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return statistics.median(startup) if startup else None


def measure_growth(base, marks=(1, 10)):
    """Main-process PSS (kB) after each round in marks and after the last of ROUNDS rounds of
    entering the game and closing it."""
    client = Client(base, gotoLoginPage="1")
    pid = client.start()
    after = {}
    for n in range(1, ROUNDS + 1):
        game = client.program.login_flow()
        if not game:
            break
        harness.click(*harness.game_close_button(game))
        client.program.wait_window(harness.LOGIN_SIZE)
        client.program.wait_no_window(harness.GAME_SIZE)
        if n in marks or n == ROUNDS:
            time.sleep(SETTLE_S)
            after[n] = pss_kb([pid])
    client.close()
    return after


def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "-"
