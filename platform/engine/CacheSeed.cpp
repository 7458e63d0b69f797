#include "platform/engine/CacheSeed.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <zlib.h>

namespace engine {
namespace {

// The engine's "simple" disk cache keeps each entry in a file "<hash>_0": a header (magic,
// version, key length, key hash, padding), the key (the address, after a prefix of the cache's
// own), the body followed by its end record, then the response's metadata (a pickle holding the
// raw headers) followed by the key's SHA-256 and a last end record. An end record is a magic,
// flags, the CRC-32 of its stream and the stream's size, with padding. "<hash>_1" and "<hash>_s"
// hold an entry's other streams and sparse ranges, where it has them.
constexpr quint64 kInitialMagic = 0xfcfb6d1ba7725c30ULL;
constexpr quint64 kFinalMagic = 0xf4fa6f45970d41d8ULL;
constexpr int kHeaderSize = 24;
constexpr int kEndSize = 24;
constexpr int kKeyHashSize = 32;
constexpr quint32 kHasCrc = 1;
constexpr quint32 kHasKeyHash = 2;

// A little-endian number of the file at a place that the caller has checked to be inside it.
template <typename T> T LittleEndianAt(const QByteArray& file, qsizetype at)
{
    quint64 value = 0;
    for (qsizetype i = qsizetype(sizeof(T)) - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uchar>(file.at(at + i));
    return static_cast<T>(value);
}

struct End
{
    quint32 flags = 0;
    quint32 crc = 0;
    quint32 size = 0;
};

std::optional<End> EndAt(const QByteArray& file, qsizetype at)
{
    if (at < 0 || at + kEndSize > file.size() || LittleEndianAt<quint64>(file, at) != kFinalMagic)
        return std::nullopt;
    return End{LittleEndianAt<quint32>(file, at + 8), LittleEndianAt<quint32>(file, at + 12),
               LittleEndianAt<quint32>(file, at + 16)};
}

bool CrcMatches(const End& end, const char* data, qsizetype size)
{
    if (!(end.flags & kHasCrc))
        return true;
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)) ==
           end.crc;
}

// The address in a cache key: its last word, after the cache's own "<n>/<n>/" prefix.
QString AddressOfKey(const QByteArray& key)
{
    static const QRegularExpression prefix(QStringLiteral("^[0-9]+/[0-9]+/"));
    QString address = QString::fromUtf8(key.mid(key.lastIndexOf(' ') + 1));
    address.remove(prefix);
    return address;
}

// Whether a response is a public file that one account may take from another's cache.
bool IsSharedResponse(const QList<QByteArray>& headers)
{
    if (headers.isEmpty() || headers.first().split(' ').value(1) != "200")
        return false;
    for (qsizetype i = 1; i < headers.size(); ++i) {
        const qsizetype colon = headers[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = headers[i].left(colon).trimmed().toLower();
        const QByteArray value = headers[i].mid(colon + 1).trimmed().toLower();
        if (name == "set-cookie" || name == "set-cookie2")
            return false;
        if (name == "cache-control" && (value.contains("private") || value.contains("no-store")))
            return false;
        if (name == "vary") {
            for (const QByteArray& field : value.split(','))
                if (field.trimmed() != "accept-encoding" && field.trimmed() != "origin")
                    return false;
        }
        if (name == "content-type" && (value.contains("html") || value.contains("json")))
            return false;
    }
    return true;
}

qint64 FolderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    return bytes;
}

// Where the engine keeps a cache folder's entries.
QString EntriesFolder(const QString& cacheFolder)
{
    return cacheFolder + QStringLiteral("/Cache/Cache_Data");
}

bool CopyWhole(const QString& from, const QString& to)
{
    QFile source(from);
    QSaveFile target(to); // written aside and renamed: never a half file under the entry's name
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
    }
    return target.commit();
}

} // namespace

std::optional<CacheEntry> ReadCacheEntry(const QByteArray& file)
{
    if (file.size() < kHeaderSize + 2 * kEndSize || LittleEndianAt<quint64>(file, 0) != kInitialMagic)
        return std::nullopt;
    const quint32 keyLength = LittleEndianAt<quint32>(file, 12);
    const auto last = EndAt(file, file.size() - kEndSize);
    if (!last || keyLength > static_cast<quint32>(file.size()))
        return std::nullopt;
    const qsizetype metaEnd = file.size() - kEndSize - ((last->flags & kHasKeyHash) ? kKeyHashSize : 0);
    const qsizetype metaStart = metaEnd - last->size;
    const qsizetype bodyStart = kHeaderSize + keyLength;
    const auto bodyEnd = EndAt(file, metaStart - kEndSize);
    if (metaStart < bodyStart + kEndSize || !bodyEnd || bodyEnd->size != metaStart - kEndSize - bodyStart ||
        !CrcMatches(*last, file.constData() + metaStart, last->size) ||
        !CrcMatches(*bodyEnd, file.constData() + bodyStart, bodyEnd->size))
        return std::nullopt;
    // The raw headers, a string of the metadata's pickle: its length, then "HTTP/…\0Name: value\0…".
    const QByteArray meta = file.mid(metaStart, last->size);
    const qsizetype status = meta.indexOf("HTTP/");
    if (status < 4)
        return std::nullopt;
    const quint32 length = LittleEndianAt<quint32>(meta, status - 4);
    if (length > static_cast<quint32>(meta.size() - status))
        return std::nullopt;
    QList<QByteArray> headers = meta.mid(status, length).split('\0');
    headers.removeAll(QByteArray());
    CacheEntry entry;
    entry.address = AddressOfKey(file.mid(kHeaderSize, keyLength));
    entry.shared = IsSharedResponse(headers) && (entry.address.startsWith(QStringLiteral("http://")) ||
                                                 entry.address.startsWith(QStringLiteral("https://")));
    return entry;
}

SeededFiles SeedCache(const QString& folder, const QStringList& others, qint64 bound)
{
    SeededFiles seeded;
    const QString target = EntriesFolder(folder);
    qint64 room = bound - FolderBytes(target);
    QSet<QString> present;
    for (const QString& name : QDir(target).entryList(QDir::Files))
        present.insert(name);
    for (const QString& other : others) {
        const QString source = EntriesFolder(other);
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            continue;
        for (const QFileInfo& info : QDir(source).entryInfoList({QStringLiteral("*_0")}, QDir::Files)) {
            if (present.contains(info.fileName()) || info.size() > room)
                continue;
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const auto entry = ReadCacheEntry(bytes);
            if (!entry || !entry->shared || !QDir().mkpath(target))
                continue;
            // The version marker of the cache's folder, which the engine looks for beside the entries.
            if (!QFile::exists(target + QStringLiteral("/index")))
                QFile::copy(source + QStringLiteral("/index"), target + QStringLiteral("/index"));
            QSaveFile copy(target + u'/' + info.fileName());
            if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit())
                continue;
            const QString stem = info.fileName().chopped(2);
            for (const QString& companion :
                 QStringList{stem + QStringLiteral("_1"), stem + QStringLiteral("_s")})
                if (QFile::exists(source + u'/' + companion))
                    CopyWhole(source + u'/' + companion, target + u'/' + companion);
            present.insert(info.fileName());
            room -= bytes.size();
            seeded.bytes += bytes.size();
            seeded.addresses << entry->address;
        }
    }
    return seeded;
}

} // namespace engine
