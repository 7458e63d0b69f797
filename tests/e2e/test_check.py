"""`vantor --check` as an operator runs it before shipping: a broken Vantor.ini is told with its file,
line and fix, and exit code 1; a good one passes; with --online, the platform's pages and preload
list are asked, on the demo platform, and one that doesn't answer is a problem."""
import os
import unittest

from harness import ProgramTest, demo_ini, free_port, run


class CheckTest(ProgramTest):
    def check(self, ini, *args):
        program = self.program(ini)
        result = run(program.exe, "--check", *args, timeout=60, env=dict(os.environ, DISPLAY=""))
        return result, os.path.join(program.dir, "Vantor.ini")

    def test_broken_and_good_files(self):
        result, path = self.check("[Common]\ngameLoginUrl=www.example.com\n[Config]\nBossHotKee=120\n")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(f"{path}:2: Common/gameLoginUrl is not an http(s) address", result.stdout)
        self.assertIn(f"{path}:4: unknown key \"BossHotKee\" in [Config] (did you mean BossHotKey?)", result.stdout)
        self.assertIn("2 problem(s)", result.stdout)

        result, _ = self.check(demo_ini())
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("no problems", result.stdout)

    def test_online(self):
        ini = demo_ini() + "[Cache]\nPreload=/pagegame/preload.txt\n"
        result, _ = self.check(ini, "--online")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("Common/gameLoginUrl answers", result.stdout)
        self.assertIn("Cache/Preload answers", result.stdout)

        dead = f"http://127.0.0.1:{free_port()}/forum/"
        result, _ = self.check(demo_ini(forum=dead), "--online")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(f"Common/forum ({dead}) doesn't answer", result.stdout)


if __name__ == "__main__":
    unittest.main()
