#pragma once

#include <QString>
#include <QStringList>

namespace engine {

struct Settings
{
    QString locale;
    // Where pages and movies keep their own storage between runs; empty keeps it for this run only.
    QString storageFolder;
    // Keep the pages' cookies too (a "remember me" login survives a restart).
    bool keepCookies = false;
    // Where the game's files are kept between runs (the HTTP cache), and its bound in bytes; 0
    // keeps them in memory for this run only.
    QString cacheFolder;
    qint64 cacheBytes = 0;
    // Other accounts' cache folders, whose public game files a cache that lacks them takes first.
    QStringList cacheSeedFolders;
};

} // namespace engine
