"""Several accounts at once, as a player runs them: three real clients of one installation, started
one after the other by the same desktop user, each in an account slot of its own with its own
saves, all of them under one boss key, whichever client holds it."""
import os
import shutil
import signal
import tempfile
import time
import unittest

from harness import GAME_SIZE, LOGIN_SIZE, SAVES, ProgramTest, click, key, run, wait_for
from test_flashgame import events, game_ini


def title(window):
    return run("xdotool", "getwindowname", str(window.id)).stdout.strip()


class AccountsTest(ProgramTest):
    def home(self):
        path = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, path, ignore_errors=True)
        return path

    def client(self, home, ini=None):
        """A client logged in, its game window shown, its movie's saved best score read."""
        program = self.program(ini or game_ini(), home=home)
        started = time.time()
        program.start()
        game = program.login_flow()
        self.assertIsNotNone(game, program.stderr())
        best = wait_for(lambda: next((v for w, v in events(started) if w == "best"), None), 30)
        self.assertIsNotNone(best, program.stderr())
        return program, game, int(best)

    def score(self, game, points):
        """Scores points in the game, which keeps its best score in the slot's saves."""
        started = time.time()
        click(game.x + game.w // 2, game.y + game.h - 20)  # the movie takes the keyboard
        for _ in range(points):
            key("Right")
            time.sleep(0.2)
        self.assertTrue(wait_for(lambda: ("score", str(points)) in events(started), 10), events(started))

    def end(self, program):
        program.proc.terminate()
        self.assertEqual(program.wait_exit(20), 0, program.stderr())

    def test_three_accounts(self):
        home = self.home()
        clients = []
        for slot in (1, 2, 3):
            program, game, best = self.client(home)
            self.assertEqual(best, 0, "a new slot starts with no save")
            self.score(game, slot)
            clients.append(program)
        # Each in its own slot, told apart by its windows' names from slot 2 on.
        for slot, program in zip((1, 2, 3), clients):
            self.assertNotIn("kept for this run only", program.stderr())
            names = {title(w) for w in program.windows()}
            self.assertEqual(names, {"vantor"} if slot == 1 else {f"Vantor 微端 {slot}"}, program.windows())
        # The later clients find the keys held by the first: no program is in the way, and they say who.
        for program in clients[1:]:
            self.assertNotIn("held by another program", program.stderr())
            self.assertIn("held by the client of account slot 1", program.stderr())
        self.assertTrue(os.path.isdir(os.path.join(home, SAVES, "slot2")))
        self.assertTrue(os.path.isdir(os.path.join(home, SAVES, "slot3")))

        # The boss key hides every game, and brings every one back.
        key("F9")
        for program in clients:
            self.assertTrue(program.wait_no_window(GAME_SIZE, 10), f"{program.windows()} {program.stderr()}")
        key("F9")
        for program in clients:
            self.assertIsNotNone(program.wait_window(GAME_SIZE, 10), program.stderr())

        # The client holding the keys ends: the others take them over.
        self.end(clients[0])
        time.sleep(0.5)
        key("F9")
        for program in clients[1:]:
            self.assertTrue(program.wait_no_window(GAME_SIZE, 10), program.stderr())
        key("F9")
        for program in clients[1:]:
            self.assertIsNotNone(program.wait_window(GAME_SIZE, 10), program.stderr())
        for program in clients[1:]:
            self.end(program)

        # Started again, one after the other, each finds its own slot's save.
        for slot in (1, 2, 3):
            program, _, best = self.client(home)
            self.assertEqual(best, slot, program.stderr())

    def test_a_killed_clients_slot_and_one_client_only(self):
        home = self.home()
        first, _, _ = self.client(home)
        second, game, _ = self.client(home)
        self.score(game, 2)
        self.end(second)
        # Slot 2's client killed (its saves of the run before are on disk): the slot is free again
        # at once, with those saves.
        killed, _, _ = self.client(home)
        os.killpg(killed.proc.pid, signal.SIGKILL)
        killed.proc.wait(10)
        third, _, best = self.client(home)
        self.assertEqual(best, 2, third.stderr())
        self.assertEqual({title(w) for w in third.windows()}, {"Vantor 微端 2"})

        # One client only: a start beyond it brings the running one back to the front and ends.
        self.end(third)
        key("F9")
        self.assertTrue(first.wait_no_window(GAME_SIZE, 10))
        extra = self.program(game_ini() + "\n[Config]\nMaxInstances=1\n", home=home)
        extra.start()
        self.assertEqual(extra.wait_exit(20), 0, extra.stderr())
        self.assertEqual(extra.windows(), [])
        self.assertIsNotNone(first.wait_window(GAME_SIZE, 10), "the running client came to the front")
        self.assertIsNone(first.window(LOGIN_SIZE))


if __name__ == "__main__":
    unittest.main()
