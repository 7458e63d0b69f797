"""A game whose renderer crashes comes back by itself, with Flash: found by the chaos player, where a
killed renderer left the game page without the emulator and its plug-in (the engine gave the new
renderer none of the profile's scripts), and its load cut off by the crash put the error page in
place of the reload."""
import os
import signal
import time
import unittest

from harness import ProgramTest, click, key, wait_for
from test_flashgame import events, game_ini


def renderers(session):
    """The client's renderers: helpers of the renderer type, or children of a zygote (a renderer
    forked by a zygote keeps the zygote's command line)."""
    kinds, parents = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.getsid(int(entry)) != session:
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                line = f.read()
            with open(f"/proc/{entry}/stat") as f:
                parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError):
            continue
        kinds[int(entry)] = "renderer" if b"--type=renderer" in line else "zygote" if b"--type=zygote" in line else ""
    return [p for p, kind in kinds.items()
            if kind == "renderer" or (kind == "zygote" and kinds.get(parents[p]) == "zygote")]


class CrashedGameTest(ProgramTest):
    def test_a_crashed_renderer_brings_the_game_back(self):
        program = self.program(game_ini()).start()
        game = program.login_flow()
        self.assertIsNotNone(game, program.stderr())
        self.assertTrue(wait_for(lambda: ("embedded", "ok") in events(program.started), 30), program.stderr())
        time.sleep(2)

        crashed = time.time()
        for pid in renderers(program.proc.pid):
            os.kill(pid, signal.SIGKILL)
        # The page loads again by itself, and its movie plays and takes keys.
        self.assertTrue(wait_for(lambda: ("embedded", "ok") in events(crashed), 30), events(crashed))
        self.assertTrue(wait_for(lambda: any(w == "socket" for w, _ in events(crashed)), 30), events(crashed))
        click(game.x + game.w // 2, game.y + game.h - 30)
        for _ in range(2):
            key("Right")
            time.sleep(0.2)
        self.assertTrue(wait_for(lambda: any(w == "score" for w, _ in events(crashed)), 10), events(crashed))


if __name__ == "__main__":
    unittest.main()
