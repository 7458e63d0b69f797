#include "platform/engine/GameCache.h"

#include "platform/storage/Folders.h"

#include <QWebEngineProfile>

#include <climits>
#include <cstdio>

namespace engine::GameCache {
namespace {

// The engine's cache needs room for its index and a few entries beyond the game's files.
constexpr qint64 kMinCacheFreeBytes = 64 * 1024 * 1024;
constexpr qint64 kPreloadShare = 90; // percent of the bound

QWebEngineProfile* g_profile = nullptr;
qint64 g_bytes = 0;

} // namespace

void SetUp(QWebEngineProfile& profile, const QString& folder, qint64 bytes)
{
    g_profile = &profile;
    g_bytes = 0;
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    if (bytes <= 0 || folder.isEmpty())
        return;
    const QString why = storage::WhyUnusable(folder, kMinCacheFreeBytes);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "vantor: %s %s, so the game's files are fetched anew at every start\n",
                     qPrintable(folder), qPrintable(why));
        return;
    }
    g_bytes = qMin<qint64>(bytes, INT_MAX);
    profile.setCachePath(folder);
    profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile.setHttpCacheMaximumSize(static_cast<int>(g_bytes));
}

void Release()
{
    g_profile = nullptr;
    g_bytes = 0;
}

bool OnDisk()
{
    return g_profile && g_profile->httpCacheType() == QWebEngineProfile::DiskHttpCache;
}

qint64 PreloadRoom()
{
    return OnDisk() ? g_bytes * kPreloadShare / 100 : 0;
}

void Empty()
{
    if (g_profile)
        g_profile->clearHttpCache();
}

qint64 EmptyFolders(const QStringList& folders, QString* failed)
{
    qint64 freed = 0;
    for (const QString& folder : folders) {
        const qint64 emptied = storage::EmptyHttpCache(folder);
        if (emptied < 0) {
            *failed = folder;
            return -1;
        }
        freed += emptied;
    }
    return freed;
}

} // namespace engine::GameCache
