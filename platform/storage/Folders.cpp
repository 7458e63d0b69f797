#include "platform/storage/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace storage {

QString DataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vantor");
}

QString CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vantor");
}

QString WhyUnusable(const QString& folder, qint64 minFreeBytes)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("can't be made");
    QTemporaryFile probe(folder + QStringLiteral("/.vantor-probe-XXXXXX"));
    if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
        return QStringLiteral("can't be written");
    probe.close();
    if (QStorageInfo(folder).bytesAvailable() < minFreeBytes)
        return QStringLiteral("has no room left");
    return {};
}

qint64 EmptyHttpCache(const QString& cacheFolder)
{
    // The files go, the folders stay: a running client's cache then finds no entry where it had
    // one, fetches it again and writes it anew, where a missing folder would end its caching.
    qint64 freed = 0;
    bool failed = false;
    // The engine puts its HTTP cache there, below the cache path it is given.
    QDirIterator files(cacheFolder + QStringLiteral("/Cache"), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        const qint64 size = files.fileInfo().size();
        if (QFile::remove(files.filePath()))
            freed += size;
        else
            failed = true;
    }
    return failed ? -1 : freed;
}

} // namespace storage
