"""Games nobody sees play on: three real clients on a busy movie (tests/movies/Pulse.hx), hidden by
the boss key and minimised, keep the movie's frame rate, its timer and its socket heartbeat, which
the movie reports to the game server; back on the screen the view shows the game's current frame."""
import json
import shutil
import tempfile
import time
import unittest
import urllib.parse
import urllib.request

from harness import (DEMO, GAME_SIZE, Platform, ProgramTest, click, color_fraction, demo_ini, game_minimise_button, key,
                     run, screenshot, wait_for)

FPS, TICKS = 30, 10  # the movie's frame rate, and its timer's ticks a second
RED, BLUE = (0xE0, 0x20, 0x20), (0x20, 0x40, 0xE0)  # its background, by the two seconds it is in
TOP_BAR = 32


class HiddenGamesTest(ProgramTest):
    def setUp(self):
        self.platform = Platform().start()
        self.addCleanup(self.platform.stop)
        self.home = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)

    def client(self, name):
        base = self.platform.base
        game = f"{base}/extra/flash/pulse.html?server=127.0.0.1:{self.platform.game_port}&id={name}&sid={name}"
        ini = demo_ini(gameLoginUrl=f"{base}/redirect?to=" + urllib.parse.quote(game, safe=""))
        ini = ini.replace(DEMO, base) + f"[Flash]\nSockets=127.0.0.1:{self.platform.game_port}\n"
        program = self.program(ini, home=self.home, demo=base).start()
        window = program.wait_window(GAME_SIZE, 40)
        self.assertIsNotNone(window, program.stderr())
        self.assertTrue(wait_for(lambda: len(self.beats(name, program.started)) >= 2, 30), program.stderr())
        return program

    def beats(self, name, since, until=None):
        """The movie's heartbeats as the server heard them: (time, frames, ticks, stage size and
        resizes)."""
        with urllib.request.urlopen(self.platform.base + "/requests", timeout=5) as r:
            lines = [(t, text.split()) for who, text, t in json.load(r) if who == "game-server"]
        return [(t, int(w[2]), int(w[3]), " ".join(w[4:])) for t, w in lines
                if len(w) == 6 and w[0] == "PING" and w[1] == name and t >= since and (until is None or t <= until)]

    def assert_plays(self, names, seconds, what):
        since = time.time()
        time.sleep(seconds)
        for name in names:
            beats = self.beats(name, since)
            self.assertGreaterEqual(len(beats), seconds - 2, (what, name, beats))
            (t0, f0, k0, _), (t1, f1, k1, _) = beats[0], beats[-1]
            fps, tps = (f1 - f0) / (t1 - t0), (k1 - k0) / (t1 - t0)
            late = max(b[0] - a[0] for a, b in zip(beats, beats[1:]))
            self.assertAlmostEqual(fps, FPS, delta=FPS * 0.1, msg=(what, name, "frames a second"))
            self.assertAlmostEqual(tps, TICKS, delta=TICKS * 0.1, msg=(what, name, "timer ticks a second"))
            self.assertLess(late, 1.5, (what, name, "the heartbeat came late"))
            # The movie lays itself out to its stage: the stage keeps its size, with no resize.
            self.assertEqual({stage for _, _, _, stage in beats}, {"465x465 0"}, (what, name))

    def test_three_hidden_and_minimised_games_play_on(self):
        names = ["one", "two", "three"]
        programs = [self.client(name) for name in names]
        # Side by side, so that each window's own buttons can be clicked.
        for n, program in enumerate(programs):
            run("xdotool", "windowmove", str(program.window(GAME_SIZE).id), str(n * 120), str(n * 60))
        self.assertTrue(wait_for(lambda: [p.window(GAME_SIZE).x for p in programs] == [0, 120, 240], 5))
        # Three games shown take both cores of a small machine, which then can't keep every game's
        # rate: the games are measured hidden and minimised, against the movie's own rate.
        time.sleep(3)

        key("F9")  # the boss key hides all three
        time.sleep(1)
        self.assert_plays(names, 10, "hidden by the boss key")
        key("F9")
        time.sleep(1)

        for program in reversed(programs):  # the top window first
            click(*game_minimise_button(program.window(GAME_SIZE)))
            time.sleep(0.5)
        self.assert_plays(names, 10, "minimised")

    def test_back_on_the_screen_the_current_frame_shows(self):
        program = self.client("one")

        def phase(at):
            """Which colour the stage has at a time, from the last heartbeat before it: None near a change."""
            t, frames, _, _ = self.beats("one", 0, at)[-1]
            now = frames + (at - t) * FPS
            if abs(now / 60 - round(now / 60)) < 0.25:
                return None
            return RED if int(now // 60) % 2 == 0 else BLUE

        key("F9")
        hidden_in = wait_for(lambda: phase(time.time()), 5, step=0.05)
        # Hidden until the game has gone on into the other colour, away from a change.
        self.assertTrue(wait_for(lambda: phase(time.time()) not in (None, hidden_in), 10, step=0.05))
        key("F9")
        shown_at = time.time()
        shown = wait_for(lambda: program.window(GAME_SIZE), 5, step=0.01)
        self.assertIsNotNone(shown)
        # The first picture of the stage after the key, taken as often as the screen can be read.
        while True:
            stage = screenshot(shown.x + 100, shown.y + TOP_BAR + 100, 64, 64)
            taken = time.time()
            red, blue = color_fraction(stage[2], RED, 40), color_fraction(stage[2], BLUE, 40)
            if red + blue > 0.3 or taken - shown_at > 2:
                break
        expected = phase(taken)
        seen = RED if red > blue else BLUE
        self.assertGreater(red + blue, 0.3, "the stage never showed")
        self.assertLess(taken - shown_at, 1.0)
        if expected is not None:
            self.assertEqual(seen, expected, f"the view showed the frame of before the boss key ({red} red, {blue} blue)")


if __name__ == "__main__":
    unittest.main()
