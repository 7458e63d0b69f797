#pragma once

class QLockFile;
class QWebEngineProfile;

namespace engine {

struct Settings;

// The engine profile of every page. With a storage folder, pages' local storage and IndexedDB (and
// with them the movies' SharedObjects) are kept there between runs; cookies only when asked. The
// folder is held by one process at a time: when it is taken, can't be made or can't be written,
// the profile keeps everything for this run only, and stderr says so. The HTTP cache (the game's
// files) goes with the storage folder's profile into the cache folder, within its bound; a cache
// folder that can't be used keeps it in memory, which stderr also says.
struct StoredProfile
{
    QWebEngineProfile* profile = nullptr;
    QLockFile* lock = nullptr; // held while the profile uses the folders
};

StoredProfile CreateProfile(const Settings& settings);

} // namespace engine
