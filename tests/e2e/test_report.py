"""The problem report, from a running game's tray menu and from `vantor --report`, and the log an
operator may ask for: what support needs is in them, and the player's secrets are not."""
import glob
import os
import shutil
import tempfile
import unittest

from harness import DEMO, GAME_SIZE, ProgramTest, click, demo_ini, key, open_tray_menu, run, visible_windows, wait_for

SECRETS = ("secret-ticket", "s3cr3t-pass", "token=abc")


def reports(home):
    return sorted(glob.glob(os.path.join(home, "Documents", "Vantor 问题反馈 *.txt")))


class ReportTest(ProgramTest):
    def home(self):
        path = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, path, ignore_errors=True)
        return path

    def ini(self, **extra):
        return (demo_ini(gameLoginUrl=f"{DEMO}/extra/troubled.html?sid=1&token=abc", **extra) +
                "[Network]\nProxy=http://player:s3cr3t-pass@127.0.0.1:9\n")

    def assertNoSecrets(self, text):
        for secret in SECRETS:
            self.assertNotIn(secret, text)

    def test_report_without_a_game(self):
        home = self.home()
        program = self.program(self.ini(), home=home)
        for _ in range(2):  # a second one in the same second goes beside the first
            result = run(program.exe, "--report", env=dict(os.environ, HOME=home), timeout=30)
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(reports(home)), 2, os.listdir(home))
        text = open(reports(home)[0], encoding="utf-8").read()
        for section in ("[Versions]", "Ruffle: 0.", "Chromium", "[Settings in effect]", "Config/CacheSize: 1024",
                        "Network/Proxy: http://127.0.0.1:9", "(no game runs)", "[Memory"):
            self.assertIn(section, text)
        self.assertNoSecrets(text)

    def test_report_from_a_running_game_and_the_log(self):
        home = self.home()
        program = self.program(self.ini() + "[Config]\nLog=1\n", home=home)
        program.start()
        self.assertIsNotNone(program.wait_window(GAME_SIZE), program.stderr())
        log = os.path.join(home, ".cache", "vantor", "vantor.log")
        logged = lambda: open(log, encoding="utf-8").read() if os.path.exists(log) else ""
        self.assertTrue(wait_for(lambda: "missing.swf" in logged() and "allowDomain" in logged(), 30),
                        program.stderr())

        menu = open_tray_menu()
        self.assertTrue(menu, visible_windows())
        click(menu.x + menu.w // 2, menu.y + menu.h * 3 // 4)  # its second entry, 问题反馈
        self.assertTrue(wait_for(lambda: reports(home), 20), program.stderr())
        text = open(reports(home)[0], encoding="utf-8").read()
        for part in ("/extra/troubled.html", "signal.swf", "SWF version", "missing.swf", "the page warns",
                     "Encountered stub: AVM2 flash.system.Security.allowDomain()", "WebGL: runs", "Account slot: 1",
                     " main: ", " renderer: "):
            self.assertIn(part, text)
        self.assertNoSecrets(text)
        self.assertNoSecrets(open(log, encoding="utf-8").read())
        key("F9")
        self.assertIsNotNone(program.wait_window(GAME_SIZE), "the game plays on")


if __name__ == "__main__":
    unittest.main()
