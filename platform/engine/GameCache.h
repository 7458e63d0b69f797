#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QWebEngineProfile;

namespace engine {

// The game's files kept between runs: the engine's HTTP cache in the slot's cache folder, within
// its bound (Config/CacheSize). The one place of the cache: the profile is set up here, the preload
// asks here how much it may fill, and the tray's entry and --clear-cache empty it here.
namespace GameCache {

// Keeps the profile's game files on disk in folder within bytes; in memory for this run only when
// bytes is 0 or the folder can't take them, which stderr says. A folder that lacks files which the
// caches in seedFrom have (other accounts') takes the public ones from there first (CacheSeed).
void SetUp(QWebEngineProfile& profile, const QString& folder, qint64 bytes, const QStringList& seedFrom = {});
// Forgets the profile, which is going; what was seeded and not yet asked for is kept for the next run.
void Release();

// Whether a request must go to the server first, to check that the file the cache has is still the
// server's: a seeded file, at each request of the run in which it is first asked for.
bool MustRevalidate(const QUrl& address);

// Whether the running profile keeps the game's files on disk.
bool OnDisk();
// How much of the bound the preloaded files may fill: the rest is for what the pages load besides
// them, so that the preload never pushes out its own files. 0 when nothing is on disk.
qint64 PreloadRoom();

// Empties the running profile's cache, in memory and on disk; the pages' storage and cookies stay,
// and the pages that are open go on. Done in the background.
void Empty();

// Empties the caches on disk below these cache folders, whose clients may be running: they go on,
// reading what they had open and fetching anew what they need next. Returns the bytes freed, or -1
// with the folder that couldn't be emptied in *failed.
qint64 EmptyFolders(const QStringList& folders, QString* failed);

} // namespace GameCache
} // namespace engine
