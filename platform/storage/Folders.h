#pragma once

#include <QString>

namespace storage {

// The player's data folder ($XDG_DATA_HOME/vantor): the game saves, and the kept login.
QString DataFolder();

// The cache folder ($XDG_CACHE_HOME/vantor): the game's files, which may be fetched again at any
// time. The engine keeps its HTTP cache in "Cache/" below it.
QString CacheFolder();

// Why a folder can't take what the program keeps there, or empty when it can: it is made when
// missing, and a file is written and removed in it. A folder with less than minFreeBytes free
// counts as full.
QString WhyUnusable(const QString& folder, qint64 minFreeBytes);

// Empties the HTTP cache below a cache folder, which a running client may be using; the rest of
// the player's files stay. Returns the bytes freed, or -1 when some file couldn't be removed.
qint64 EmptyHttpCache(const QString& cacheFolder);

} // namespace storage
