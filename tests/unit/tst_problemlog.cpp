// The run's problems: the report keeps the last few hundred, one line each, and the operator's log
// stays within its bound, one older file kept.
#include "platform/engine/Problems.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestProblemLog final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptAndBounded()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("vantor.log"));
        engine::LogProblemsTo(log);
        // A page that floods its console with long, many-line messages.
        const QString flood = QStringLiteral("x\ny").repeated(2000);
        for (int i = 0; i < 3000; ++i)
            engine::NoteProblem(QStringLiteral("warning %1 ").arg(i) + flood);
        const QStringList kept = engine::RecentProblems();
        QCOMPARE(kept.size(), engine::kKeptProblems);
        QVERIFY(kept.constLast().contains(u"warning 2999 "));
        for (const QString& line : kept) {
            QVERIFY(!line.contains(u'\n'));
            QVERIFY(line.size() < 1100);
        }
        QVERIFY(QFileInfo(log).size() <= engine::kLogBytes + 1100);
        QVERIFY(QFileInfo(log + QStringLiteral(".1")).size() <= engine::kLogBytes + 1100);
        QVERIFY(!QFileInfo::exists(log + QStringLiteral(".2")));
        engine::LogProblemsTo({});
    }

    void addressesWithoutTheirSecrets()
    {
        QCOMPARE(engine::WithoutQuery(QUrl(QStringLiteral("https://me:pw@game.test/play?sid=1&token=2#top"))),
                 QStringLiteral("https://game.test/play"));
    }
};

QTEST_GUILESS_MAIN(TestProblemLog)
#include "tst_problemlog.moc"
