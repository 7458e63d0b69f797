"""The floor check passes on the tree and fails on an include that points up or closes a circle."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check-floors.py"


def check(root):
    return subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)


class CheckFloors(unittest.TestCase):
    def test_tree_passes(self):
        result = check(ROOT)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_upward_includes_fail(self):
        cases = [
            # (file, include, points up)
            ("browser/SimpleHandler.cpp", "ui/AppMessages.h", True),
            ("platform/flash/RuffleScheme.cpp", "settings/Settings.h", True),
            ("settings/Settings.cpp", "browser/ErrorPage.h", True),
            ("ui/SiteButtons.cpp", "app/Startup.h", True),
            ("ui/SiteButtons.cpp", "browser/ErrorPage.h", False),
            ("platform/skin/SkinLoader.cpp", "platform/desktop/Screen.h", False),
            # Rooms of the platform: the engine knows nothing of Flash, storage nothing of slots.
            ("platform/engine/Engine.cpp", "platform/flash/FlashExtension.h", True),
            ("platform/storage/Folders.cpp", "platform/accounts/AccountSlot.h", True),
            ("platform/flash/FlashExtension.cpp", "platform/engine/Extension.h", False),
        ]
        for source, include, up in cases:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as tmp:
                tree = copy_of_house(tmp)
                add_include(tree / source, include)
                result = check(tree)
                self.assertEqual(result.returncode, 1 if up else 0, result.stderr)
                if up:
                    self.assertIn(f"{source}:1: includes {include}", result.stderr)

    def test_circles_fail(self):
        cases = [
            # A window's part that includes the window back, inside ui/.
            ("ui/OtherClients.cpp", "ui/CDuiFormGame.h", "ui/CDuiFormGame, ui/OtherClients"),
            # A header pair inside a room of the platform.
            ("platform/skin/SkinHost.cpp", "platform/skin/WindowImplBase.h",
             "platform/skin/SkinHost, platform/skin/WindowImplBase"),
        ]
        for source, include, circle in cases:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as tmp:
                tree = copy_of_house(tmp)
                add_include(tree / source, include)
                result = check(tree)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(circle, result.stderr)

    def test_unknown_platform_room_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            tree = copy_of_house(tmp)
            (tree / "platform" / "newroom").mkdir()
            (tree / "platform" / "newroom" / "Thing.h").write_text("#pragma once\n", encoding="utf-8")
            result = check(tree)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn("platform/newroom/Thing.h", result.stderr)


def copy_of_house(tmp):
    tree = pathlib.Path(tmp)
    for floor in ("platform", "settings", "browser", "ui", "app"):
        shutil.copytree(ROOT / floor, tree / floor)
    return tree


def add_include(target, include):
    target.write_text(f'#include "{include}"\n' + target.read_text(encoding="utf-8"), encoding="utf-8")


if __name__ == "__main__":
    unittest.main()
