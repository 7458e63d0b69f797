"""A second account starts from the disk: its first start beside the first account takes the page
game's files from the first account's cache, checks each with the server, and downloads only what
changed; what is private to the first account stays there."""
import os
import shutil
import tempfile
import unittest

from harness import CACHE, GAME_SIZE, Platform, ProgramTest, beacon_reports, demo_ini, wait_for
from test_cache import FILES, downloaded

CHANGED = "/pagegame/img/p007.png"  # a picture that changes on the server between the two starts


class SharedCacheTest(ProgramTest):
    def setUp(self):
        # The page game from a folder of the test's own, so that a file of it can change.
        self.pagegame = tempfile.mkdtemp(prefix="vantor-pagegame-")
        self.addCleanup(shutil.rmtree, self.pagegame, ignore_errors=True)
        shutil.copytree(os.path.join(os.environ.get("VANTOR_BUILD_DIR", "build"), "demo", "pagegame"),
                        self.pagegame, dirs_exist_ok=True)
        self.platform = Platform(rate=8 * 1024 * 1024, pagegame=self.pagegame).start()
        self.addCleanup(self.platform.stop)
        self.home = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, self.home, ignore_errors=True)

    def play(self):
        base = self.platform.base
        program = self.program(demo_ini(gameLoginUrl=f"{base}/pagegame/?sid=shared"), home=self.home,
                               demo=base).start()
        self.assertIsNotNone(program.wait_window(GAME_SIZE), program.stderr())
        report = wait_for(lambda: self.scene(program.started), 90, step=0.5)
        self.assertTrue(report, program.stderr())
        self.assertEqual(report["value"], "modules=8&pictures=150&sounds=40&failed=0", report)
        return program

    def scene(self, since):
        report = beacon_reports("pagegame", since, self.platform.base)
        return report if report.get("what") in ("scene", "failed") else None

    def test_second_account_takes_the_first_ones_files(self):
        first = self.play()
        first_bytes, first_paths = downloaded(self.platform.cdn_log(clear=True))
        self.assertGreaterEqual(len(set(first_paths)), FILES)

        # The file changes on the server while the first account plays.
        with open(os.path.join(self.pagegame, CHANGED.split("/pagegame/", 1)[1]), "ab") as f:
            f.write(b"\0" * 4096)  # after the picture's end: it still shows, and is new

        second = self.play()  # beside the first: account slot 2
        log = self.platform.cdn_log(clear=True)
        second_bytes, second_paths = downloaded(log)
        self.assertIn("taken from the other accounts' caches", second.stderr())
        self.assertLess(second_bytes, first_bytes * 0.1, second_paths)
        # Each file was checked with the server; the changed one came anew, whole.
        self.assertIn(CHANGED, [path.split("?")[0] for path in second_paths], second_paths)
        answered = {path.split("?")[0]: status for path, status, _ in log}
        self.assertEqual(answered.get("/pagegame/img/p008.png"), 304, answered)
        self.assertTrue(os.path.isdir(os.path.join(self.home, CACHE, "slot2")))


if __name__ == "__main__":
    unittest.main()
