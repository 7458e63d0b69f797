/*
 * Adds a tray-menu entry that empties the engine's game cache and then confirms it with a message
 * from the same icon.
 */
#include "ui/ClearCacheEntry.h"

#include "platform/desktop/TrayIcon.h"
#include "platform/engine/GameCache.h"

namespace ClearCacheEntry {

void AddTo(desktop::TrayIcon& tray)
{
    tray.AddMenuEntry(QStringLiteral("清除缓存"), [&tray] {
        engine::GameCache::Empty();
        tray.ShowMessage(QStringLiteral("清除缓存"), QStringLiteral("游戏缓存已清除，下次载入时重新下载。"));
    });
}

} // namespace ClearCacheEntry
