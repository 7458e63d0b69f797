#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace engine {

// What the cache keeps of one file, as far as sharing it between caches goes.
struct CacheEntry
{
    QString address;     // the file's address
    bool shared = false; // a public file of the platform, which another account may use
};

// Reads one entry file of the engine's disk cache (its "simple" format: a header and the
// address, the body with its end record, the response's headers with theirs); nothing when the
// file is not a whole, consistent entry (one being written, cut short or of another format). A
// public file answered 200, sets no cookie, isn't private or no-store, varies on nothing but its
// encoding and origin, and is no page or data (HTML, JSON), which may be the player's own.
std::optional<CacheEntry> ReadCacheEntry(const QByteArray& file);

// What seeding brought into a cache.
struct SeededFiles
{
    QStringList addresses;
    qint64 bytes = 0;
};

// A second account's first start takes the game's files from the disk: copies into the engine's
// disk cache below `folder` the entries of the caches below `others` that it lacks and that are
// public files, while the folder's cache stays within `bound` bytes. Their addresses are handed
// back: each must be checked with the server (a conditional request) before the cache serves it,
// so that a file changed since the other account fetched it comes new. Run before the engine opens
// the folder; the other caches may be in use, and only whole, consistent entries are copied.
SeededFiles SeedCache(const QString& folder, const QStringList& others, qint64 bound);

} // namespace engine
