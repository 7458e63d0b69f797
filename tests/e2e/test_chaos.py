"""A player's chaos: a seeded random player drives the real client against a demo platform of the
test's own, the Flash game and the page game, for 10 minutes: every button of both windows and of
the full-screen bar, F5, Ctrl+F5, the boss key, Escape, typing into the login page, log-in and pay
pop-ups, minimise, maximise, resize, close and start again, the tray icon's entries, the network cut
and back, a renderer killed, a SIGTERM. At checkpoints along the way and at the end: the client is
alive and its windows answer within 2 s, no grab is left, the windows that show make sense together,
the game draws and takes keys, the saves are there, and its memory is within the soak's bound.

    python3 tests/e2e/test_chaos.py [--minutes M] [--seed S]

(VANTOR_CHAOS_MINUTES and VANTOR_CHAOS_SEED say the same.) Every action is logged with the seed;
a failed checkpoint names the seed and the last actions, and the same seed plays the same actions."""
import argparse
import os
import random
import shutil
import signal
import sys
import tempfile
import time
import unittest

from harness import (LOGIN_BUTTON, LOGIN_SIZE, POPUP_SIZE, TOOLS, Platform, ProgramTest, click,
                     demo_ini, key, pss_kb, run, screenshot, skin_rect, wait_for)
from test_crashedgame import renderers
from test_flashgame import events

MINUTES = float(os.environ.get("VANTOR_CHAOS_MINUTES", "10"))
SEED = int(os.environ.get("VANTOR_CHAOS_SEED", "20261214"))
CHECK_EVERY_S = 60
# The soak's bound: a game, its pop-ups and the login page's renderer (the sanitized program's is
# larger: VANTOR_CHAOS_MEMORY_MB).
PSS_BOUND_MB = int(os.environ.get("VANTOR_CHAOS_MEMORY_MB", "1800"))
QQ, PAGE_GAME = (398 + 63, 356 + 17), (532 + 63, 356 + 17)  # the demo login page's buttons, in page pixels
AUTHORIZE = (1 + 130 + 120, 30 + 250 + 22)  # in the QQ log-in window
PAID = (1 + 90 + 120, 30 + 270 + 20)  # in the pay window
QQ_FRAME, PAY_FRAME = (502, 431), (422, 391)
BAR = (210, 34)
# The game window's top bar lays its buttons out from the right edge: their centres from there.
TOP_BAR = {"closebtn": 19, "maxbtn": 55, "minbtn": 91, "fullscreenbtn": 156, "bosskeybtn": 222,
           "screenshotbtn": 288, "mutebtn": 350, "refreshbtn": 406, "servicebtn": 486, "forumbtn": 548,
           "rechargebtn": 610, "officialbtn": 672}


def session_pids(leader):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.getsid(int(entry)) == leader:
                    found.append(int(entry))
            except OSError:
                pass
    return found


class Chaos:
    def __init__(self, test, seed, minutes):
        self.test, self.seed, self.minutes = test, seed, minutes
        self.rng = random.Random(seed)
        self.log = []
        self.began = time.monotonic()
        self.platform = Platform().start()
        self.home = tempfile.mkdtemp(prefix="vantor-chaos-home-")
        self.browser = tempfile.mkdtemp(prefix="vantor-chaos-browser-")
        self.program = None
        self.expected_end = False  # the last action ends the client
        self.restore_network_at = None
        self.best_seen = 0  # the best score the Flash game reported so far
        self.width, self.height = map(int, run("xdotool", "getdisplaygeometry").stdout.split())

    # The log -------------------------------------------------------------------------------------
    def note(self, what):
        line = f"{time.monotonic() - self.began:7.1f} s  {what}"
        self.log.append(line)
        print(line, flush=True)

    def fail(self, why):
        last = "\n".join(self.log[-25:])
        stderr = self.program.stderr()[-3000:] if self.program else ""
        raise AssertionError(f"{why}\nseed {self.seed}; the last actions:\n{last}\nthe client's stderr:\n{stderr}")

    # The client ----------------------------------------------------------------------------------
    def start(self):
        base = self.platform.base
        login = self.rng.choice([f"{base}/client/?gid=512", f"{base}/pagegame/?sid=chaos"])
        ini = demo_ini(gameLoginUrl=login, gotoLoginPage=self.rng.choice("01")).replace("http://127.0.0.1:8512", base)
        ini += (f"[Flash]\nSockets=127.0.0.1:{self.platform.game_port}\n"
                f"[Cache]\nPreload={base}/pagegame/preload.txt\n")
        self.program = self.test.program(ini, home=self.home, demo=base)
        self.flash_game = login.endswith("gid=512")
        env = {"BROWSER": "true"}  # the site buttons' addresses go nowhere
        self.program.start(env=env)
        self.started = time.time()
        self.expected_end = False
        self.note(f"start on {login.replace(base, '')}")
        if not wait_for(lambda: self.program.windows(), 90):
            self.fail("no window after the start")

    def windows(self):
        """The client's shown windows by role."""
        shown = self.program.windows() if self.program and self.program.proc.poll() is None else []
        roles = {"login": None, "login page": None, "game": None, "popups": [], "bar": None, "small": [],
                 "other": []}
        for w in shown:
            if w.size == LOGIN_SIZE:
                roles["login"] = w
            elif w.size == POPUP_SIZE:
                roles["login page"] = w
            elif w.size in (QQ_FRAME, PAY_FRAME):
                roles["popups"].append(w)
            elif w.size == BAR:
                roles["bar"] = w
            elif w.w < 60 and w.h < 60:
                roles["small"].append(w)  # the tray icon
            elif w.w >= 600 and w.h >= 300 and (roles["game"] is None or w.w * w.h > roles["game"].w * roles["game"].h):
                if roles["game"]:
                    roles["other"].append(roles["game"])
                roles["game"] = w
            else:
                roles["other"].append(w)
        return roles

    # The actions ---------------------------------------------------------------------------------
    def act(self):
        w = self.windows()
        choices = [("keys", 3), ("wait", 1), ("network", 0.3), ("renderer", 0.3), ("sigterm", 0.1)]
        if w["login page"]:
            choices += [("login", 2), ("page game", 1), ("qq", 1.5), ("type", 1), ("login window", 1)]
        if w["game"]:
            choices += [("top bar", 4), ("play", 3), ("pay", 1), ("resize", 0.7)]
        if w["bar"]:
            choices += [("bar", 1.5)]
        if w["popups"]:
            choices += [("popup", 2)]
        if w["small"]:
            choices += [("tray", 2)]
        names, weights = zip(*choices)
        getattr(self, "do_" + self.rng.choices(names, weights)[0].replace(" ", "_"))(w)
        time.sleep(self.rng.choice([0.05, 0.2, 0.5, 1.0, 2.0]))

    def do_keys(self, w):
        name = self.rng.choice(["F5", "ctrl+F5", "F9", "F9", "Escape", "Right", "Up", "space", "Tab"])
        self.note(f"key {name}")
        key(name)

    def do_wait(self, w):
        seconds = self.rng.choice([1, 3, 6])
        self.note(f"wait {seconds} s")
        time.sleep(seconds)

    def do_network(self, w):
        if self.restore_network_at:
            return
        self.restore_network_at = time.monotonic() + self.rng.uniform(2, 12)
        self.note("the network cut")
        self.platform.stop()

    def do_renderer(self, w):
        found = renderers(self.program.proc.pid)
        if found:
            victim = self.rng.choice(sorted(found))
            self.note(f"renderer {victim} killed")
            os.kill(victim, signal.SIGKILL)

    def do_sigterm(self, w):
        self.note("SIGTERM")
        self.expected_end = True
        self.program.proc.terminate()

    def do_login(self, w):
        self.note("login page: 登录游戏")
        click(w["login page"].x + LOGIN_BUTTON[0], w["login page"].y + LOGIN_BUTTON[1])

    def do_page_game(self, w):
        self.note("login page: 进入页游")
        click(w["login page"].x + PAGE_GAME[0], w["login page"].y + PAGE_GAME[1])

    def do_qq(self, w):
        self.note("login page: QQ 登录")
        click(w["login page"].x + QQ[0], w["login page"].y + QQ[1])

    def do_type(self, w):
        text = "".join(self.rng.choice("abcxyz0123") for _ in range(self.rng.randint(1, 8)))
        self.note(f"login page: type {text}")
        click(w["login page"].x + 528, w["login page"].y + 100)  # the account field
        run("xdotool", "type", "--delay", "20", text)

    def do_login_window(self, w):
        name = self.rng.choice(["officialbtn", "rechargebtn", "forumbtn", "servicebtn", "minbtn", "closebtn"])
        x, y, bw, bh = skin_rect("FormLogin.xml", name)
        self.note(f"login window: {name}")
        if name == "closebtn":
            self.expected_end = True
        click(w["login"].x + x + bw // 2, w["login"].y + y + bh // 2)

    def do_top_bar(self, w):
        name = self.rng.choice(list(TOP_BAR))
        game = w["game"]
        self.note(f"game window: {name}")
        if name == "closebtn":
            self.expected_end = True  # or back to the login window, by gotoLoginPage
        click(game.x + game.w - TOP_BAR[name], game.y + 16)

    def do_play(self, w):
        game = w["game"]
        presses = [self.rng.choice(["Left", "Right", "Up", "Down"]) for _ in range(self.rng.randint(1, 5))]
        self.note(f"game: click and {' '.join(presses)}")
        click(game.x + game.w // 2, game.y + game.h - 30)
        for name in presses:
            key(name)

    def do_pay(self, w):
        game = w["game"]
        self.note("game page: 充值")
        click(game.x + game.w - 1 - 112, game.y + 32 + 22)

    def do_resize(self, w):
        size = (self.rng.randint(700, 1500), self.rng.randint(450, 950))
        self.note(f"game window resized to {size[0]}x{size[1]}")
        run("xdotool", "windowsize", str(w["game"].id), str(size[0]), str(size[1]))

    def do_bar(self, w):
        name = self.rng.choice(["fullscreenbtn", "mutebtn"])
        x, y, bw, bh = skin_rect("FormFullScreen.xml", name)
        self.note(f"full-screen bar: {name}")
        click(w["bar"].x + x + bw // 2, max(w["bar"].y, 0) + y + bh // 2)

    def do_popup(self, w):
        popup = self.rng.choice(w["popups"])
        choice = self.rng.choice(["answer", "answer", "close"])
        self.note(f"pop-up {popup.w}x{popup.h}: {choice}")
        if choice == "close":
            click(popup.x + popup.w - 18, popup.y + 15)
        elif popup.size == QQ_FRAME:
            click(popup.x + AUTHORIZE[0], popup.y + AUTHORIZE[1])
        else:
            click(popup.x + PAID[0], popup.y + PAID[1])

    def do_tray(self, w):
        icon = w["small"][0]
        choice = self.rng.choice(["show", "menu: 清除缓存", "menu: 问题反馈", "menu, then away"])
        self.note(f"tray icon: {choice}")
        if choice == "show":
            click(icon.x + icon.w // 2, icon.y + icon.h // 2)
            return
        before = {x.id for x in self.program.windows()}
        click(icon.x + icon.w // 2, icon.y + icon.h // 2, button=3)
        menu = wait_for(lambda: next((x for x in self.program.windows() if x.id not in before), None), 3)
        if not menu:
            return
        if choice == "menu, then away":
            key("Escape")
        else:
            click(menu.x + menu.w // 2, menu.y + menu.h * (1 if "清除" in choice else 3) // 4)

    # The checks ----------------------------------------------------------------------------------
    def ended(self):
        """Whether the client ended; fails when it did so by itself, or not cleanly."""
        code = self.program.proc.poll()
        if code is None:
            return False
        if not self.expected_end:
            self.fail(f"the client ended by itself, exit code {code}")
        if code != 0:
            self.fail(f"the client ended with exit code {code}")
        if not wait_for(lambda: not session_pids(self.program.proc.pid), 5):
            self.fail(f"processes left behind: {session_pids(self.program.proc.pid)}")
        self.note(f"ended, exit code {code}")
        self.program.close()
        return True

    def checkpoint(self):
        self.note("checkpoint")
        key("Escape")  # a menu open is closed, as a player would
        time.sleep(2)
        if self.ended():
            return
        w = self.windows()
        shown = [x for x in self.program.windows()]
        for window in shown:
            # Answered, or gone meanwhile (a tray message's balloon that timed out).
            answer = run(os.path.join(TOOLS, "vantor-ping"), str(window.id), "2000", timeout=10)
            if answer.returncode not in (0, 3):
                self.fail(f"window {window} doesn't answer ({answer.returncode})")
        grab = run(os.path.join(TOOLS, "vantor-keygrab"), "--keyboard", timeout=10)
        if grab.returncode != 0:
            self.fail(f"a grab is left: {grab.stdout}{grab.stderr}")
        if w["login"] and w["game"]:
            self.fail(f"the login and the game window both show: {shown}")
        if w["login"] and not w["login page"]:
            self.fail(f"the login window shows without its page: {shown}")
        if not (w["login"] or w["game"] or w["small"]):
            self.fail(f"nothing of the client shows, not even its tray icon: {shown}")
        if w["bar"] and not (w["game"] and w["game"].size == (self.width, self.height)):
            self.fail(f"the full-screen bar shows without a full-screen game: {shown}")
        memory = pss_kb(session_pids(self.program.proc.pid)) / 1024
        self.note(f"memory {memory:.0f} MB")
        if memory > PSS_BOUND_MB:
            self.fail(f"memory {memory:.0f} MB over the bound of {PSS_BOUND_MB} MB")
        if w["game"] and self.flash_game:
            # Out of a minimised state first, as the player would: the boss key there and back (a
            # minimised game draws nothing, by design).
            for _ in range(2):
                key("F9")
                time.sleep(1.5)
            game = self.windows()["game"]
            if not game:
                self.fail("the boss key there and back left no game window")
            self.game_takes_keys(game)

    def game_takes_keys(self, game):
        if not wait_for(lambda: any(what == "socket" for what, _ in self.flash_events()), 30):
            return  # still loading, or its page failed (the network cut): nothing to play yet
        self.note("the game takes keys?")
        before = screenshot(game.x, game.y + 40, game.w, game.h - 40)[2]
        since = time.time()
        click(game.x + game.w // 2, game.y + game.h - 30)
        for _ in range(2):
            key("Right")
            time.sleep(0.2)
        if not wait_for(lambda: any(what == "score" for what, _ in self.flash_events(since)), 10):
            self.fail(f"the game takes no keys: {self.flash_events()[-5:]}")
        if not wait_for(lambda: screenshot(game.x, game.y + 40, game.w, game.h - 40)[2] != before, 5):
            self.fail("the game draws nothing new")

    def flash_events(self, since=None):
        """What the Flash game told its page since this start (or since), none while the network is cut."""
        try:
            return events(self.started if since is None else since, self.platform.base)
        except OSError:
            return []

    def end_cleanly(self):
        if self.program and self.program.proc.poll() is None:
            self.expected_end = True
            self.program.proc.terminate()
            self.program.wait_exit(20)
            self.ended()

    def enter_flash_game(self):
        """A fresh start of the client on the Flash game, logged in; the game window."""
        while True:
            self.start()
            if self.flash_game:
                break
            self.end_cleanly()
        page = wait_for(lambda: self.windows()["login page"], 40)
        if not page:
            self.fail("no login page")
        time.sleep(1)
        click(page.x + LOGIN_BUTTON[0], page.y + LOGIN_BUTTON[1])
        game = wait_for(lambda: self.windows()["game"], 40)
        if not game or not wait_for(lambda: any(w == "socket" for w, _ in self.flash_events()), 40):
            self.fail(f"the Flash game didn't start: {self.flash_events()}")
        return game

    def saves_kept(self):
        """The Flash game's best score outlasts its client: played to a score and ended, the next
        start reports at least that best."""
        self.note("a last game, for the saves")
        self.end_cleanly()
        self.game_takes_keys(self.enter_flash_game())
        best = max(int(v) for what, v in self.flash_events(0) if what == "score" and v.isdigit())
        self.end_cleanly()
        self.enter_flash_game()
        reported = wait_for(lambda: [int(v) for what, v in self.flash_events() if what == "best" and v.isdigit()], 30)
        self.note(f"best score {best}, reported at the next start {reported}")
        if not reported or reported[-1] < best:
            self.fail(f"the saved best score is {reported}, the game reached {best}")

    # The run -------------------------------------------------------------------------------------
    def run(self):
        self.note(f"chaos for {self.minutes} minutes, seed {self.seed}")
        try:
            self.start()
            end = time.monotonic() + self.minutes * 60
            next_check = time.monotonic() + CHECK_EVERY_S
            while time.monotonic() < end:
                if self.restore_network_at and time.monotonic() >= self.restore_network_at:
                    self.platform.start()
                    self.restore_network_at = None
                    self.note("the network back")
                if self.program.proc.poll() is not None:
                    time.sleep(0.5)
                    if self.ended():
                        self.start()
                    continue
                if time.monotonic() >= next_check:
                    self.checkpoint()
                    next_check = time.monotonic() + CHECK_EVERY_S
                    continue
                self.act()
            if self.restore_network_at:
                self.platform.start()
                self.restore_network_at = None
            self.checkpoint()
            self.saves_kept()
            self.checkpoint()
        finally:
            if self.program:
                self.program.close()
            self.platform.stop()
            shutil.rmtree(self.home, ignore_errors=True)
            shutil.rmtree(self.browser, ignore_errors=True)


class ChaosTest(ProgramTest):
    def test_a_players_chaos(self):
        Chaos(self, SEED, MINUTES).run()


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=float, default=MINUTES)
    parser.add_argument("--seed", type=int, default=SEED)
    options, rest = parser.parse_known_args()
    MINUTES, SEED = options.minutes, options.seed
    unittest.main(argv=[sys.argv[0]] + rest)
