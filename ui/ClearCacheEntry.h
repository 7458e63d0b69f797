#pragma once

namespace desktop {
class TrayIcon;
}

// "清除缓存" in the tray icon's menu: the game's files are fetched again from the next load on;
// the login, the saves and the running game stay.
namespace ClearCacheEntry {
void AddTo(desktop::TrayIcon& tray);
}
