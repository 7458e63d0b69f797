// The operator's preload list: what it names, relative to its own address, and what it leaves out.
#include "platform/storage/PreloadList.h"

#include <QTest>

class TestPreloadList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("notes");
        const QStringList one{"https://cdn.example/game/a.swf?v=3"};
        QTest::newRow("relative") << QByteArray("a.swf?v=3\n") << one << 0;
        QTest::newRow("absolute") << QByteArray("https://cdn.example/game/a.swf?v=3") << one << 0;
        QTest::newRow("root-relative") << QByteArray("/game/a.swf?v=3\r\n") << one << 0;
        QTest::newRow("comments, blanks, spaces")
            << QByteArray("# the loader\n\n   a.swf?v=3   \n  # indented comment\n") << one << 0;
        QTest::newRow("fragment dropped, once") << QByteArray("a.swf?v=3#x\na.swf?v=3\n") << one << 0;
        QTest::newRow("other schemes left out")
            << QByteArray("file:///etc/passwd\njavascript:alert(1)\nftp://cdn.example/a\na.swf?v=3\n") << one
            << 1;
        QTest::newRow("empty") << QByteArray() << QStringList() << 0;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << QStringList() << 1;
    }

    void addresses()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, files);
        QFETCH(int, notes);
        const auto list = storage::ParsePreloadList(text, QUrl("https://cdn.example/game/list.txt"));
        QStringList found;
        for (const QUrl& file : list.files)
            found << file.toString();
        QCOMPARE(found, files);
        QCOMPARE(list.notes.size(), notes);
    }

    void bounds()
    {
        QByteArray many;
        for (int i = 0; i < storage::PreloadList::kMaxFiles + 10; ++i)
            many += "f" + QByteArray::number(i) + ".png\n";
        auto list = storage::ParsePreloadList(many, QUrl("http://cdn.example/"));
        QCOMPARE(list.files.size(), storage::PreloadList::kMaxFiles);
        QCOMPARE(list.notes.size(), 1);
        QVERIFY(list.notes.first().contains(QString::number(storage::PreloadList::kMaxFiles)));

        // Past the byte bound the list stops at the last whole line.
        const QByteArray line(1000, 'a');
        QByteArray big;
        while (big.size() <= storage::PreloadList::kMaxBytes)
            big += line + '\n';
        list = storage::ParsePreloadList(big, QUrl("http://cdn.example/"));
        QCOMPARE(list.files.size(), 1); // the same address on every line
        QCOMPARE(list.files.first().path().size(), 1001);
        QVERIFY(list.notes.first().contains(QString::number(storage::PreloadList::kMaxBytes)));
    }
};

QTEST_GUILESS_MAIN(TestPreloadList)
#include "tst_preloadlist.moc"
