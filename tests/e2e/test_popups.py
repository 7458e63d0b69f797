"""A platform's log-in and pay windows in the client, driven by real clicks on the demo platform:
"QQ 登录" opens its pop-up in a window of the size the page asked for, the ticket reaches the login
page, which enters the game; the game's "充值" opens its pay window, and the game hears the payment."""
import json
import time
import unittest
import urllib.request

from harness import DEMO, GAME_SIZE, LOGIN_SIZE, ProgramTest, click, demo_ini, run, wait_for

# Fixed places on the demo's pages (demo/pages/*.html), in page pixels.
QQ_BUTTON = (398 + 63, 356 + 17)  # on the login page
AUTHORIZE_BUTTON = (130 + 120, 250 + 22)  # on the QQ log-in page
PAY_BUTTON_FROM_RIGHT = (80 + 32, 8 + 14)  # on the game page, from its top-right corner
PAID_BUTTON = (90 + 120, 270 + 20)  # on the pay page
# A pop-up's frame around its page: the caption above, a pixel's border on the other sides.
CAPTION, BORDER = 30, 1
# Where the game page sits in the game window.
GAME_VIEW = (2, 32)


def frame_size(page_width, page_height):
    return (page_width + 2 * BORDER, page_height + CAPTION + BORDER)


def beacons_since(since, prefix):
    with urllib.request.urlopen(f"{DEMO}/requests", timeout=5) as r:
        return [path for _, path, t in json.load(r) if t >= since and path.startswith(prefix)]


def window_title(window):
    return run("xdotool", "getwindowname", str(window.id)).stdout.strip()


class PopupsTest(ProgramTest):
    def test_log_in_and_pay_in_pop_ups(self):
        program = self.program(demo_ini()).start()
        self.assertIsNotNone(program.wait_window(LOGIN_SIZE), program.stderr())
        login = program.wait_popup()
        self.assertTrue(wait_for(lambda: beacons_since(program.started, "/beacon?page=login"), 30))
        time.sleep(0.3)

        click(login.x + QQ_BUTTON[0], login.y + QQ_BUTTON[1])
        qq = program.wait_window(frame_size(500, 400), 15)
        self.assertIsNotNone(qq, f"no QQ log-in window: {program.windows()}\n{program.stderr()}")
        self.assertTrue(wait_for(lambda: window_title(qq) == "QQ 登录", 10), window_title(qq))
        time.sleep(0.5)
        click(qq.x + BORDER + AUTHORIZE_BUTTON[0], qq.y + CAPTION + AUTHORIZE_BUTTON[1])

        # The login page has the ticket and enters the game; the log-in window has closed itself.
        game = program.wait_window(GAME_SIZE, 30)
        self.assertIsNotNone(game, program.stderr())
        self.assertTrue(beacons_since(program.started, "/beacon?page=login-qq"))
        self.assertTrue(program.wait_no_window(frame_size(500, 400)))

        self.assertTrue(wait_for(lambda: beacons_since(program.started, "/beacon?page=game"), 30))
        time.sleep(1)
        view_right = game.x + game.w - 1  # the view ends a pixel inside the window's right edge
        click(view_right - PAY_BUTTON_FROM_RIGHT[0], game.y + GAME_VIEW[1] + PAY_BUTTON_FROM_RIGHT[1])
        pay = program.wait_window(frame_size(420, 360), 15)
        self.assertIsNotNone(pay, f"no pay window: {program.windows()}\n{program.stderr()}")
        # Centred on the game window, above it.
        self.assertLessEqual(abs(pay.x + pay.w // 2 - (game.x + game.w // 2)), 2)
        self.assertLessEqual(abs(pay.y + pay.h // 2 - (game.y + game.h // 2)), 2)
        time.sleep(0.5)
        clicked = time.time()
        click(pay.x + BORDER + PAID_BUTTON[0], pay.y + CAPTION + PAID_BUTTON[1])
        self.assertTrue(wait_for(lambda: beacons_since(clicked, "/beacon?page=flash&what=paid&value="), 10),
                        "the game heard of the payment")
        self.assertTrue(program.wait_no_window(frame_size(420, 360)))
        self.assertIsNotNone(program.window(GAME_SIZE))


if __name__ == "__main__":
    unittest.main()
