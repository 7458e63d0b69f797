"""The desktop's end, in every state a player can leave the client in: SIGTERM, SIGINT and SIGHUP
each end it within 5 s, what the page saved just before is on the disk afterwards, and no process of
the client is left. One row a state; the signals take turns."""
import glob
import json
import os
import re
import shutil
import signal
import tempfile
import time
import unittest
import urllib.request

from harness import (GAME_SIZE, LOGIN_SIZE, SAVES, Platform, ProgramTest, click, demo_ini, game_minimise_button, key,
                     open_tray_menu, run, visible_windows, wait_for)

LIMIT_S = 5
GAME_VIEW = (2, 32)  # where the game page sits in the game window
# Buttons of the test's pages (tests/pages/signals/), in page pixels.
ENTER = (20 + 100, 20 + 20)  # login.html
PAY_FROM_RIGHT = (10 + 50, 10 + 15)  # game.html, from the view's top-right corner
FULL_FROM_RIGHT = (10 + 50, 50 + 15)
SAVED = re.compile(rb"SAVE:(\d{13}):END")


def newest_save(home):
    """The newest time the pages' storage on the disk holds, in ms, or 0."""
    found = [0]
    for path in glob.glob(os.path.join(home, SAVES, "**", "Local Storage", "**", "*"), recursive=True):
        if os.path.isfile(path):
            with open(path, "rb") as f:
                found += [int(m) for m in SAVED.findall(f.read())]
    return max(found)


def left_behind(pid):
    """Whether any process of the client's session is still there."""
    try:
        os.killpg(pid, 0)
        return True
    except ProcessLookupError:
        return False


class SignalsTest(ProgramTest):
    @classmethod
    def setUpClass(cls):
        # A throttled CDN, so that a preload is still under way when its row's signal comes.
        cls.platform = Platform(rate=2 * 1024 * 1024).start()

    @classmethod
    def tearDownClass(cls):
        cls.platform.stop()

    def start(self, page="login.html", extra=""):
        base = self.platform.base
        home = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        login = page if page.startswith("/") else f"/extra/signals/{page}"
        ini = demo_ini(gameLoginUrl=f"{base}{login}", gotoLoginPage="1").replace("127.0.0.1:8512", base[7:]) + extra
        program = self.program(ini, home=home, demo=base).start()
        return program, home

    def loaded(self, program, page):
        return wait_for(lambda: any(p == f"/beacon?page=signals-{page}" and t >= program.started
                                    for _, p, t in self.requests()), 40)

    def requests(self):
        with urllib.request.urlopen(f"{self.platform.base}/requests", timeout=5) as r:
            return [(host, path, t) for host, path, t in json.load(r)]

    def game(self, program, query=""):
        """A game playing: the game page as the login page, handed over at once."""
        window = program.wait_window(GAME_SIZE, 40)
        self.assertIsNotNone(window, program.stderr())
        self.assertTrue(self.loaded(program, "game"), program.stderr())
        time.sleep(1)
        return window

    def view_click(self, window, from_right):
        click(window.x + window.w - 1 - from_right[0], window.y + GAME_VIEW[1] + from_right[1])

    # Each state: starts a client and brings it there; returns the client, its home and whether its
    # page saves (a page still loading has saved nothing).
    def state_login_loading(self):
        program, home = self.start("/hang?seconds=60")
        self.assertIsNotNone(program.wait_window(LOGIN_SIZE), program.stderr())
        time.sleep(0.5)
        return program, home, False

    def state_login_shown(self):
        program, home = self.start()
        self.assertTrue(self.loaded(program, "login"), program.stderr())
        return program, home, True

    def state_preload(self):
        program, home = self.start(extra=f"[Cache]\nPreload={self.platform.base}/pagegame/preload.txt\n")
        self.assertTrue(self.loaded(program, "login"), program.stderr())
        self.assertTrue(wait_for(lambda: len(self.platform.cdn_log()) > 3, 30), program.stderr())
        return program, home, True

    def state_hand_over(self):
        program, home, _ = self.state_login_shown()
        popup = program.wait_popup()
        click(popup.x + ENTER[0], popup.y + ENTER[1])
        time.sleep(0.1)
        return program, home, True

    def state_game_loading(self):
        program, home = self.start("game.html?sid=signals")
        self.assertIsNotNone(program.wait_window(GAME_SIZE, 40), program.stderr())
        return program, home, False

    def state_game_playing(self):
        program, home = self.start("game.html?sid=signals")
        self.game(program)
        return program, home, True

    def state_full_screen(self):
        program, home = self.start("game.html?sid=signals")
        window = self.game(program)
        self.view_click(window, FULL_FROM_RIGHT)
        width, height = map(int, run("xdotool", "getdisplaygeometry").stdout.split())
        self.assertIsNotNone(program.wait_window((width, height), 10), program.windows())
        return program, home, True

    def state_boss_hidden(self):
        program, home = self.start("game.html?sid=signals")
        self.game(program)
        key("F9")
        self.assertTrue(program.wait_no_window(GAME_SIZE), program.windows())
        return program, home, True

    def state_minimised(self):
        program, home = self.start("game.html?sid=signals")
        click(*game_minimise_button(self.game(program)))
        time.sleep(1)
        return program, home, True

    def state_dialog_open(self):
        program, home = self.start("game.html?sid=signals&alert")
        self.game(program)
        self.assertTrue(wait_for(lambda: len(program.windows()) >= 2, 10), program.windows())
        return program, home, True

    def tray_menu(self, program):
        self.game(program)
        menu = open_tray_menu()
        self.assertTrue(menu, visible_windows())
        return menu

    def state_tray_menu_open(self):
        program, home = self.start("game.html?sid=signals")
        self.tray_menu(program)
        return program, home, True

    def state_report_being_written(self):
        program, home = self.start("game.html?sid=signals")
        menu = self.tray_menu(program)
        click(menu.x + menu.w // 2, menu.y + menu.h * 3 // 4)  # its second entry, 问题反馈
        time.sleep(0.1)
        return program, home, True

    def state_pop_up_open(self):
        program, home = self.start("game.html?sid=signals")
        window = self.game(program)
        self.view_click(window, PAY_FROM_RIGHT)
        self.assertIsNotNone(program.wait_window((402, 331), 10), program.windows())
        return program, home, True

    def test_each_signal_in_each_state(self):
        states = ["login_loading", "login_shown", "preload", "hand_over", "game_loading", "game_playing",
                  "full_screen", "boss_hidden", "minimised", "dialog_open", "tray_menu_open",
                  "report_being_written", "pop_up_open", "second_signal"]
        signals = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
        timings = []
        for n, state in enumerate(states):
            sent = signals[n % len(signals)]
            with self.subTest(state=state, signal=sent.name):
                if state == "second_signal":
                    program, home, saves = self.state_game_playing()
                else:
                    program, home, saves = getattr(self, "state_" + state)()
                signalled = time.time()
                os.kill(program.proc.pid, sent)
                if state == "second_signal":
                    time.sleep(0.1)
                    os.kill(program.proc.pid, signal.SIGTERM)
                code = program.wait_exit(LIMIT_S * 4)
                took = time.time() - signalled
                timings.append(f"{state} {sent.name}: {took:.2f} s")
                self.assertEqual(code, 0, program.stderr())
                self.assertLessEqual(took, LIMIT_S, program.stderr())
                self.assertTrue(wait_for(lambda: not left_behind(program.proc.pid), 2), "a process is left")
                if saves:
                    # The page saved every 100 ms until the signal: its last save is on the disk.
                    self.assertGreaterEqual(newest_save(home), signalled * 1000 - 1000, program.stderr())
                program.close()
        print("\n".join(timings))


if __name__ == "__main__":
    unittest.main()
