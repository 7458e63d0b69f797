"""A crash of the client itself is not silent: the next start of its slot says so once, and the next
problem report holds the signal and that run's last problems."""
import os
import shutil
import signal
import tempfile
import time
import unittest

from harness import DEMO, GAME_SIZE, ProgramTest, demo_ini, run, wait_for
from test_report import reports

NOTICE = "the last run of this client ended abnormally"


class CrashTest(ProgramTest):
    def test_a_crash_is_told_at_the_next_start_and_in_the_report(self):
        home = tempfile.mkdtemp(prefix="vantor-home-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        # A game whose page has problems of its own ("the page warns"), which the run's trace keeps.
        ini = demo_ini(gameLoginUrl=f"{DEMO}/extra/troubled.html?sid=1")
        first = self.program(ini, home=home).start()
        self.assertIsNotNone(first.wait_window(GAME_SIZE), first.stderr())
        time.sleep(3)
        self.assertNotIn(NOTICE, first.stderr())
        os.kill(first.proc.pid, signal.SIGSEGV)
        self.assertEqual(first.wait_exit(10), -signal.SIGSEGV, first.stderr())
        first.close()

        second = self.program(ini, home=home).start()
        self.assertIsNotNone(second.wait_window(GAME_SIZE), second.stderr())
        self.assertTrue(wait_for(lambda: NOTICE in second.stderr(), 5), second.stderr())
        self.assertIn("(SIGSEGV)", second.stderr())
        result = run(second.exe, "--report", env=dict(os.environ, HOME=home), timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(reports(home)[0], encoding="utf-8") as f:
            text = f.read()
        crash = text[text.index("[The last run that ended abnormally]"):]
        for part in ("ended by SIGSEGV", "the page warns"):
            self.assertIn(part, crash)
        second.proc.terminate()
        self.assertEqual(second.wait_exit(20), 0, second.stderr())

        # Told once: a start after a clean end says nothing.
        third = self.program(ini, home=home).start()
        self.assertIsNotNone(third.wait_window(GAME_SIZE), third.stderr())
        time.sleep(2)
        self.assertNotIn(NOTICE, third.stderr())


if __name__ == "__main__":
    unittest.main()
