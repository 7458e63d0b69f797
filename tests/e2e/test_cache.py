"""The game's files on disk: what a second start, Ctrl+F5, emptying the cache, its bound, a killed
client and an unusable cache folder do to what comes over the player's line. On the demo page game
(a loader movie, its modules, pictures and sounds, about 40 MB in about 200 files) from a CDN of the
test's own, throttled where a test needs time to act in the middle of a download."""
import os
import shutil
import signal
import tempfile
import time
import unittest

from harness import (CACHE, GAME_SIZE, LOGIN_SIZE, SAVES, Platform, ProgramTest, beacon_reports, click, color_fraction,
                     demo_ini, files_under, key, mount_tiny_disk, open_tray_menu, page_loaded_since, run, screenshot, skin_rect, visible_windows,
                     wait_for)

FILES = 199  # the page game's files: the loader, 8 modules, 150 pictures, 40 sounds
BAR_CHUNK = (0xF0, 0xA0, 0x30)  # the login skin's preload bar, the part done


def downloaded(log):
    """Body bytes the CDN sent, and the paths whose bodies it sent (a HEAD request sends none)."""
    return sum(sent for _, _, sent in log), [path for path, status, sent in log if status == 200 and sent > 0]


def folder_bytes(path):
    return sum(os.path.getsize(os.path.join(d, n)) for d, _, names in os.walk(path) for n in names)


class CacheTest(ProgramTest):
    def platform(self, rate=0, max_age=86400):
        platform = Platform(rate=rate, max_age=max_age).start()
        self.addCleanup(platform.stop)
        return platform

    def home(self):
        path = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, path, ignore_errors=True)
        return path

    def ini(self, platform, extra="", login=None):
        # The page game's address as the login page: the client hands over at once.
        return demo_ini(gameLoginUrl=login or f"{platform.base}/pagegame/?sid=cache") + extra

    def play(self, platform, home, extra="", timeout=90):
        """Starts a client on the page game and waits for its first scene; returns the client and
        what the movie reported."""
        program = self.program(self.ini(platform, extra), home=home, demo=platform.base)
        started = time.time()
        program.start()
        self.assertIsNotNone(program.wait_window(GAME_SIZE), program.stderr())
        report = wait_for(lambda: self.scene(platform, started), timeout, step=0.5)
        self.assertTrue(report, (program.stderr(), beacon_reports("pagegame", started, platform.base)))
        self.assertEqual(report["what"], "scene", report)
        return program, report

    @staticmethod
    def scene(platform, since):
        report = beacon_reports("pagegame", since, platform.base)
        return report if report.get("what") in ("scene", "failed") else None

    def end(self, program):
        program.proc.terminate()
        self.assertEqual(program.wait_exit(30), 0, program.stderr())

    def test_second_start_comes_from_the_disk(self):
        platform, home = self.platform(), self.home()
        first, report = self.play(platform, home)
        self.assertEqual(report["value"], "modules=8&pictures=150&sounds=40&failed=0")
        first_bytes, first_paths = downloaded(platform.cdn_log(clear=True))
        self.assertGreaterEqual(len(first_paths), FILES)
        self.end(first)
        self.assertGreater(folder_bytes(os.path.join(home, CACHE)), first_bytes * 0.9)
        self.assertFalse(os.path.exists(os.path.join(home, SAVES, "Cache")), "the cache is apart from the saves")

        second, _ = self.play(platform, home)
        second_bytes, second_paths = downloaded(platform.cdn_log(clear=True))
        # Only the version list, which the loader asks for anew at each start, comes again.
        self.assertLess(second_bytes, first_bytes * 0.02, second_paths)
        self.assertEqual([p for p in second_paths if "versions.txt" not in p], [], "every file from the disk")

        # Ctrl+F5: everything again, the movie and what it loads included.
        since = time.time()
        game = second.window(GAME_SIZE)
        click(game.x + game.w // 2, game.y + game.h // 2)  # the keys go to the window the player is in
        time.sleep(1)
        key("ctrl+F5")
        self.assertTrue(wait_for(lambda: self.scene(platform, since), 90, step=0.5), second.stderr())
        again_bytes, again_paths = downloaded(platform.cdn_log(clear=True))
        self.assertGreaterEqual(len(set(again_paths)), FILES, "every file fetched again")
        self.assertTrue(any(p.startswith("/pagegame/loader.swf") for p in again_paths))
        self.end(second)

    def test_stale_files_are_revalidated(self):
        # Files fresh for no time: the second start asks for each again, and the CDN answers that it
        # is unchanged.
        platform, home = self.platform(max_age=0), self.home()
        first, _ = self.play(platform, home)
        first_bytes, _ = downloaded(platform.cdn_log(clear=True))
        self.end(first)
        self.play(platform, home)
        log = platform.cdn_log(clear=True)
        again_bytes, again_paths = downloaded(log)
        self.assertLess(again_bytes, first_bytes * 0.02, again_paths)
        self.assertGreaterEqual(sum(1 for _, status, _ in log if status == 304), FILES - 1)

    def test_clear_cache_keeps_saves_and_login(self):
        platform, home = self.platform(), self.home()
        first, _ = self.play(platform, home, "[Config]\nKeepLogin=1\n")
        first_bytes, _ = downloaded(platform.cdn_log(clear=True))
        self.end(first)
        saves_before = files_under(os.path.join(home, SAVES))
        self.assertTrue(saves_before)

        result = run(first.exe, "--clear-cache", env=dict(os.environ, HOME=home), timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("MB freed", result.stdout)
        self.assertLess(folder_bytes(os.path.join(home, CACHE)), 1024 * 1024)
        self.assertEqual(files_under(os.path.join(home, SAVES)), saves_before, "the saves and the login stay")

        second, _ = self.play(platform, home)
        again_bytes, _ = downloaded(platform.cdn_log(clear=True))
        self.assertGreater(again_bytes, first_bytes * 0.9, "the next start downloads again")

    def test_tray_entry_empties_the_cache_while_the_game_plays(self):
        platform, home = self.platform(), self.home()
        program, _ = self.play(platform, home)
        first_bytes, _ = downloaded(platform.cdn_log(clear=True))
        self.assertGreater(folder_bytes(os.path.join(home, CACHE)), first_bytes * 0.5)
        saves_before = files_under(os.path.join(home, SAVES))

        menu = open_tray_menu()
        self.assertTrue(menu, visible_windows())
        click(menu.x + menu.w // 2, menu.y + menu.h // 4)  # its first entry, 清除缓存
        self.assertTrue(wait_for(lambda: folder_bytes(os.path.join(home, CACHE)) < 1024 * 1024, 20),
                        folder_bytes(os.path.join(home, CACHE)))
        key("F9")
        self.assertIsNotNone(program.wait_window(GAME_SIZE), "the game plays on")
        self.end(program)
        kept = set(files_under(os.path.join(home, SAVES)))
        self.assertLessEqual(set(saves_before) - {"vantor.lock"}, kept, "the saves stay")

        self.play(platform, home)
        again_bytes, _ = downloaded(platform.cdn_log(clear=True))
        self.assertGreater(again_bytes, first_bytes * 0.9, "the next start downloads again")

    def test_size_bound(self):
        platform, home = self.platform(), self.home()
        program, _ = self.play(platform, home, "[Config]\nCacheSize=10\n")
        self.end(program)
        self.assertLess(folder_bytes(os.path.join(home, CACHE)), 12 * 1024 * 1024)

    def test_memory_only(self):
        platform, home = self.platform(), self.home()
        program, _ = self.play(platform, home, "[Config]\nCacheSize=0\n")
        self.end(program)
        self.assertEqual(folder_bytes(os.path.join(home, CACHE)), 0)

    def test_killed_in_the_middle_of_a_download(self):
        platform, home = self.platform(rate=8 * 1024 * 1024), self.home()
        program = self.program(self.ini(platform), home=home, demo=platform.base).start()
        self.assertTrue(wait_for(lambda: downloaded(platform.cdn_log())[0] > 15 * 1024 * 1024, 60, step=0.2))
        os.killpg(program.proc.pid, signal.SIGKILL)
        program.proc.wait(10)
        _, report = self.play(platform, home)
        self.assertEqual(report["value"], "modules=8&pictures=150&sounds=40&failed=0")

    def test_preload_while_on_the_login_page(self):
        platform, home = self.platform(rate=16 * 1024 * 1024), self.home()
        preload = f"[Cache]\nPreload={platform.base}/pagegame/preload.txt\n"
        login = self.program(self.ini(platform, preload, login=f"{platform.base}/client/?gid=512"), home=home,
                             demo=platform.base).start()
        # Every file of the list comes once, while the player stays on the login page.
        self.assertTrue(wait_for(lambda: len(downloaded(platform.cdn_log())[1]) >= FILES, 60, step=0.5),
                        login.stderr())
        first_bytes, _ = downloaded(platform.cdn_log(clear=True))
        self.end(login)

        # The first start of the game then takes it all from the disk.
        self.play(platform, home, preload)
        again_bytes, again_paths = downloaded(platform.cdn_log(clear=True))
        self.assertLess(again_bytes, first_bytes * 0.02, again_paths)

    def test_bad_preload_lists_change_nothing_else(self):
        platform, home = self.platform(), self.home()
        for address in (f"{platform.base}/no-such-list.txt", "file:///etc/passwd"):
            with self.subTest(address):
                # Said once, after the login page has loaded; the player logs in and plays.
                program = self.program(self.ini(platform, f"[Cache]\nPreload={address}\n",
                                                login=f"{platform.base}/client/?gid=512"),
                                       home=home, demo=platform.base).start()
                self.assertTrue(wait_for(lambda: "preload:" in program.stderr(), 20), program.stderr())
                self.assertTrue(page_loaded_since("login", program.started, platform.base))
                self.assertTrue(program.login_flow(), program.stderr())
                self.assertEqual(program.stderr().count("preload:"), 1, program.stderr())
                program.close()

    def test_preload_bar_and_a_preload_cut_short(self):
        platform, home = self.platform(rate=4 * 1024 * 1024), self.home()
        ini = self.ini(platform, f"[Cache]\nPreload={platform.base}/pagegame/preload.txt\n",
                       login=f"{platform.base}/client/?gid=512")
        x, y, w, h = skin_rect("FormLogin.xml", "preloadbar")

        def bar(program):
            window = program.window(LOGIN_SIZE)
            return color_fraction(screenshot(window.x + x, window.y + y, w, h)[2], BAR_CHUNK) if window else 0

        first = self.program(ini, home=home, demo=platform.base).start()
        self.assertTrue(wait_for(lambda: bar(first) > 0.05, 30), first.stderr())  # shown and filling
        # The player closes the client with a third of the list fetched.
        self.assertTrue(wait_for(lambda: len(downloaded(platform.cdn_log())[1]) >= FILES // 3, 60, step=0.2))
        self.end(first)
        _, first_paths = downloaded(platform.cdn_log(clear=True))
        self.assertLess(len(first_paths), FILES)

        # The next start fetches the rest only (what was in flight at the end may come again), then
        # hides its bar.
        second = self.program(ini, home=home, demo=platform.base).start()
        fetched = lambda: set(first_paths) | set(downloaded(platform.cdn_log())[1])
        self.assertTrue(wait_for(lambda: len(fetched()) >= FILES, 90, step=0.5), second.stderr())
        self.assertTrue(wait_for(lambda: bar(second) == 0, 10), "the bar stays when the preload is done")
        _, second_paths = downloaded(platform.cdn_log())
        self.assertLessEqual(len(set(first_paths) & set(second_paths)), 3, "files fetched twice")

    def test_unusable_cache_folder(self):
        platform = self.platform()

        def a_file(home):
            os.makedirs(os.path.join(home, ".cache"))
            with open(os.path.join(home, CACHE), "w") as f:
                f.write("not a folder")

        def a_full_disk(home):
            mount_tiny_disk(self, os.path.join(home, CACHE))

        for name, make in (("a file", a_file), ("a full disk", a_full_disk)):
            with self.subTest(name):
                home = self.home()
                make(home)
                program, _ = self.play(platform, home)
                self.assertEqual(program.stderr().count("fetched anew at every start"), 1, program.stderr())
                program.close()


if __name__ == "__main__":
    unittest.main()
