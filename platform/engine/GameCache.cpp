/*
 * Sets up where the profile keeps the game's files, on disk in a usable folder or in memory
 * otherwise, and tracks the files seeded from other accounts' caches. The file-scope state is
 * filled by SetUp and cleared by Release, so SetUp comes first. The seeded addresses live in a
 * file inside the cache folder. MustRevalidate marks the ones asked for in this run, and Release
 * writes back only the rest.
 */
#include "platform/engine/GameCache.h"

#include "platform/engine/CacheSeed.h"
#include "platform/storage/Folders.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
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
QString g_seededFile;           // the seeded addresses not yet checked with the server, one a line
QSet<QString> g_seeded;         // those addresses
QSet<QString> g_checkedThisRun; // the ones asked for in this run

// A missing or unreadable file gives an empty set, and empty lines are skipped, so a trailing
// newline adds nothing.
QSet<QString> ReadLines(const QString& path)
{
    QSet<QString> lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.insert(QString::fromUtf8(line));
    return lines;
}

void WriteLines(const QString& path, const QSet<QString>& lines)
{
    // An empty list removes the file, so the next run reads nothing.
    if (lines.isEmpty()) {
        QFile::remove(path);
        return;
    }
    // QSaveFile replaces the old file only at commit, so a failed write leaves the previous list
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    file.commit();
}

void Seed(const QString& folder, qint64 bytes, const QStringList& seedFrom)
{
    g_seededFile = folder + QStringLiteral("/seeded-addresses.txt");
    // Addresses seeded in earlier runs that were never asked for stay on the list, and this run's
    // new ones join them.
    g_seeded = ReadLines(g_seededFile);
    const SeededFiles seeded = SeedCache(folder, seedFrom, bytes);
    if (seeded.addresses.isEmpty())
        return;
    for (const QString& address : seeded.addresses)
        g_seeded.insert(address);
    WriteLines(g_seededFile, g_seeded);
    std::fprintf(stderr,
                 "vantor: %lld game file(s) (%.1f MB) taken from the other accounts' caches, to be checked\n",
                 static_cast<long long>(seeded.addresses.size()), seeded.bytes / 1048576.0);
}

} // namespace

void SetUp(QWebEngineProfile& profile, const QString& folder, qint64 bytes, const QStringList& seedFrom)
{
    g_profile = &profile;
    g_bytes = 0;
    // Set to memory first, so every early return leaves a memory-only cache with g_bytes at 0.
    profile.setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    if (bytes <= 0 || folder.isEmpty())
        return;
    const QString why = storage::WhyUnusable(folder, kMinCacheFreeBytes);
    if (!why.isEmpty()) {
        std::fprintf(stderr, "vantor: %s %s, so the game's files are fetched anew at every start\n",
                     qPrintable(folder), qPrintable(why));
        return;
    }
    // The engine's maximum size takes an int, so a bound of 5 GiB becomes INT_MAX, about 2 GiB.
    g_bytes = qMin<qint64>(bytes, INT_MAX);
    Seed(folder, g_bytes, seedFrom);
    profile.setCachePath(folder);
    profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile.setHttpCacheMaximumSize(static_cast<int>(g_bytes));
}

void Release()
{
    // Once every seeded address has been asked for, the difference is empty and WriteLines removes
    // the file.
    if (!g_seededFile.isEmpty())
        WriteLines(g_seededFile, g_seeded - g_checkedThisRun);
    g_seededFile.clear();
    g_seeded.clear();
    g_checkedThisRun.clear();
    g_profile = nullptr;
    g_bytes = 0;
}

bool MustRevalidate(const QUrl& address)
{
    if (g_seeded.isEmpty())
        return false;
    const QString text = address.toString(QUrl::FullyEncoded);
    if (!g_seeded.contains(text))
        return false;
    // Recorded so that Release drops it from the list; it still answers true at each later request
    // of this run.
    g_checkedThisRun.insert(text);
    return true;
}

bool OnDisk()
{
    return g_profile && g_profile->httpCacheType() == QWebEngineProfile::DiskHttpCache;
}

qint64 PreloadRoom()
{
    // A bound of 1000 MB gives 900 MB of room.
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
        // Stops at the first folder that fails, and the bytes already freed are not reported.
        if (emptied < 0) {
            *failed = folder;
            return -1;
        }
        freed += emptied;
    }
    return freed;
}

} // namespace engine::GameCache
