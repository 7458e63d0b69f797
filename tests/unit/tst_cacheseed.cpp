// One account's cache seeding another's: which entries are the platform's public files, that only
// whole and consistent entries are read, and that seeding copies what the cache lacks, within its
// bound. The entries are written here in the engine's disk-cache format, as a real run leaves them
// (the end-to-end test test_sharedcache.py seeds from a real engine's cache).
#include "platform/engine/CacheSeed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// Builds cache entry files byte by byte in the engine's disk-cache layout and checks what
// engine::ReadCacheEntry and engine::SeedCache make of them. Le writes a value's low bytes first,
// so Le(0x1234, 4) gives 34 12 00 00. Crc and End seal a stream with its checksum and size, and
// Entry joins key, body and metadata into one file. The data-driven test varies only the headers,
// the second damages a whole entry five ways, and the last lays out two accounts' cache folders
// and seeds one from both.
QByteArray Le(quint64 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

quint32 Crc(const QByteArray& data)
{
    // zlib's crc32 started from its own initial value; a whole entry here reads back only if
    // ReadCacheEntry computes the same sum.
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                 static_cast<uInt>(data.size()));
}

QByteArray End(const QByteArray& stream, quint32 flags)
{
    // A fixed 24-byte trailer: an 8-byte constant, the flags, the stream's CRC and size, and four
    // zero bytes.
    return Le(0xf4fa6f45970d41d8ULL, 8) + Le(flags, 4) + Le(Crc(stream), 4) + Le(stream.size(), 4) + Le(0, 4);
}

// An entry file as the engine writes it: header, key, body and its end, the response's metadata
// (a pickle: size, flags, two times, the raw headers), the key's hash and the last end.
QByteArray Entry(const QString& address, const QList<QByteArray>& headers, const QByteArray& body = "body")
{
    const QByteArray key = "1/0/" + address.toUtf8();
    // Header lines are joined by NUL bytes, closed with two more and padded to a multiple of 4:
    // for {kOk} alone, 15 + 2 = 17 bytes, and (4 - 17 % 4) % 4 = 3 bytes of padding make 20.
    QByteArray raw = headers.join('\0') + QByteArray(2, '\0');
    raw += QByteArray((4 - raw.size() % 4) % 4, '\0');
    const QByteArray payload = Le(3, 4) + Le(13400000000000000ULL, 8) + Le(13400000000000100ULL, 8) +
                               Le(raw.size(), 4) + raw + Le(0, 4);
    const QByteArray meta = Le(payload.size(), 4) + payload;
    // The header carries the key's length but not the body's; the body's length is only the one in
    // its own End trailer.
    return Le(0xfcfb6d1ba7725c30ULL, 8) + Le(5, 4) + Le(key.size(), 4) + Le(0x1234, 4) + Le(0, 4) + key +
           body + End(body, 1) + meta + QByteArray(32, 'h') + End(meta, 3);
}

const QByteArray kOk = "HTTP/1.1 200 OK";

} // namespace

class TestCacheSeed final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedEntries_data()
    {
        QTest::addColumn<QList<QByteArray>>("headers");
        QTest::addColumn<bool>("shared");
        const QByteArray png = "Content-Type: image/png";
        QTest::newRow("a picture") << QList<QByteArray>{kOk, png, "Cache-Control: public, max-age=86400"}
                                   << true;
        QTest::newRow("a movie, no cache rule")
            << QList<QByteArray>{kOk, "Content-Type: application/x-shockwave-flash"} << true;
        QTest::newRow("varies on its encoding")
            << QList<QByteArray>{kOk, png, "Vary: Accept-Encoding, Origin"} << true;
        // Each of these rows keeps the picture type and adds one header that makes the entry the
        // account's own.
        QTest::newRow("sets a cookie") << QList<QByteArray>{kOk, png, "Set-Cookie: sid=1"} << false;
        QTest::newRow("private") << QList<QByteArray>{kOk, png, "Cache-Control: private, max-age=60"}
                                 << false;
        // Name and value in other cases than the rows above: the entry is rejected only if the
        // match ignores case.
        QTest::newRow("no-store") << QList<QByteArray>{kOk, png, "cache-control: NO-STORE"} << false;
        QTest::newRow("varies on the cookie") << QList<QByteArray>{kOk, png, "Vary: Cookie"} << false;
        // A page and JSON data aren't shared even at 200; a 302 and a 206 aren't either.
        QTest::newRow("a page") << QList<QByteArray>{kOk, "Content-Type: text/html; charset=utf-8"} << false;
        QTest::newRow("data") << QList<QByteArray>{kOk, "Content-Type: application/json"} << false;
        QTest::newRow("a redirect") << QList<QByteArray>{"HTTP/1.1 302 Found", "Location: /x"} << false;
        QTest::newRow("partial") << QList<QByteArray>{"HTTP/1.1 206 Partial Content", png} << false;
    }
    void sharedEntries()
    {
        QFETCH(QList<QByteArray>, headers);
        QFETCH(bool, shared);
        const auto entry =
            engine::ReadCacheEntry(Entry(QStringLiteral("http://cdn.test/a.png?v=2"), headers));
        QVERIFY(entry);
        QCOMPARE(entry->address, QStringLiteral("http://cdn.test/a.png?v=2"));
        QCOMPARE(entry->shared, shared);
    }

    void onlyWholeConsistentEntriesAreRead()
    {
        const QByteArray whole = Entry(QStringLiteral("http://cdn.test/a.png"), {kOk});
        QVERIFY(engine::ReadCacheEntry(whole));
        QByteArray changedBody = whole;
        // indexOf finds the body here, since neither the key nor the status line contains "body".
        changedBody[whole.indexOf("body") + 1] = 'X'; // its checksum no longer matches
        // One byte short, half a file, a changed body, 100 zero bytes and an empty file: each must
        // read as no entry at all.
        const QList<QByteArray> broken{whole.chopped(1), whole.left(whole.size() / 2), changedBody,
                                       QByteArray(100, '\0'), QByteArray()};
        for (const QByteArray& file : broken)
            QVERIFY(!engine::ReadCacheEntry(file));
    }

    void seedsWhatTheCacheLacksWithinItsBound()
    {
        QTemporaryDir home;
        const QString first = home.filePath(QStringLiteral("first")),
                      second = home.filePath(QStringLiteral("second"));
        const QString from = first + QStringLiteral("/Cache/Cache_Data"),
                      to = second + QStringLiteral("/Cache/Cache_Data");
        QVERIFY(QDir().mkpath(from) && QDir().mkpath(to));
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // The index and aaaa_s files aren't entries; the checks below expect both copied anyway.
        write(from + QStringLiteral("/index"), "marker");
        write(from + QStringLiteral("/aaaa_0"),
              Entry(QStringLiteral("http://cdn.test/a.png"), {kOk}, QByteArray(1000, 'a')));
        write(from + QStringLiteral("/aaaa_s"), "ranges");
        write(from + QStringLiteral("/bbbb_0"),
              Entry(QStringLiteral("http://cdn.test/b.png"), {kOk}, QByteArray(1000, 'b')));
        // A page that sets a cookie, and a shared picture cut short by three bytes: neither may
        // reach the target.
        write(from + QStringLiteral("/cccc_0"),
              Entry(QStringLiteral("http://www.test/me"), {kOk, "Set-Cookie: x=1"}));
        write(from + QStringLiteral("/dddd_0"),
              Entry(QStringLiteral("http://cdn.test/d.png"), {kOk}).chopped(3));
        write(to + QStringLiteral("/bbbb_0"), "its own copy, kept");

        // The target is also among the sources and the bound is 1 MiB, so only a.png comes out as
        // new; b.png's file name is already in the target.
        const engine::SeededFiles seeded = engine::SeedCache(second, {first, second}, 1 << 20);
        QCOMPARE(seeded.addresses, QStringList{QStringLiteral("http://cdn.test/a.png")});
        QVERIFY(QFile::exists(to + QStringLiteral("/aaaa_s")));
        QVERIFY(QFile::exists(to + QStringLiteral("/index")));
        QFile own(to + QStringLiteral("/bbbb_0"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("its own copy, kept"));
        QVERIFY(!QFile::exists(to + QStringLiteral("/cccc_0")));
        QVERIFY(!QFile::exists(to + QStringLiteral("/dddd_0")));

        // A full cache takes nothing more.
        const QString third = home.filePath(QStringLiteral("third"));
        // Each shared entry carries a 1000-byte body, so a bound of 500 bytes admits neither a.png
        // nor b.png.
        QVERIFY(engine::SeedCache(third, {first}, 500).addresses.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCacheSeed)
#include "tst_cacheseed.moc"
