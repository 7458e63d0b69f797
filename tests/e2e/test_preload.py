"""The preload as a player meets it: a game started in the middle of it, and a short list. On a
platform of the test's own whose page game comes from a throttled CDN."""
import time
import unittest

from harness import DEMO, LOGIN_SIZE, Platform, ProgramTest, click, demo_ini, game_close_button, wait_for
from test_cache import FILES, downloaded


class PreloadTest(ProgramTest):
    def platform(self, rate=0):
        platform = Platform(rate=rate).start()
        self.addCleanup(platform.stop)
        return platform

    def client(self, platform, preload, **common):
        ini = demo_ini(gameLoginUrl=f"{platform.base}/client/?gid=512", **common).replace(DEMO, platform.base)
        return self.program(ini + f"[Cache]\nPreload={preload}\n", demo=platform.base).start()

    def test_a_game_pauses_it_and_the_login_page_finishes_it(self):
        platform = self.platform(rate=3 * 1024 * 1024)
        program = self.client(platform, f"{platform.base}/pagegame/preload.txt", gotoLoginPage="1")
        fetched = lambda: len(set(downloaded(platform.cdn_log())[1]))
        self.assertTrue(wait_for(lambda: fetched() >= FILES // 4, 60, step=0.2), program.stderr())
        game = program.login_flow()
        self.assertIsNotNone(game, program.stderr())
        time.sleep(2)  # what was in flight lands; nothing new starts while the game plays
        during = fetched()
        time.sleep(3)
        self.assertLessEqual(fetched() - during, 3, "the preload goes on while the game plays")
        click(*game_close_button(game))
        self.assertTrue(program.wait_window(LOGIN_SIZE), program.stderr())
        # Back on the login page the preload goes on at once, to the end.
        self.assertTrue(wait_for(lambda: fetched() >= FILES, 60, step=0.5),
                        (fetched(), program.stderr()))

    def test_a_short_list_asks_for_its_files_alone(self):
        platform = self.platform()
        program = self.client(platform, f"{platform.base}/extra/preload/two.txt")
        asked = lambda: [p for p in platform.requests() or [] if not p.startswith(("/client/", "/beacon"))]
        self.assertTrue(wait_for(lambda: asked().count("/extra/confirm.html") >= 2, 20), (asked(), program.stderr()))
        time.sleep(2)
        # The list, then each file's size (HEAD) and body (GET): no /undefined, no /favicon.ico.
        self.assertEqual(sorted(set(asked())), ["/extra/confirm.html", "/extra/preload/two.txt", "/extra/title.html"],
                         asked())
        self.assertLessEqual(asked().count("/extra/title.html"), 2, asked())


if __name__ == "__main__":
    unittest.main()
