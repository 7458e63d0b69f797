// Account slots and the clients' sockets in a runtime folder of the test's own: the lowest free slot,
// a dead client's lock taken over, the operator's bound, and what one client may tell another.
#include "platform/accounts/AccountSlot.h"
#include "platform/accounts/SlotMessages.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using accounts::AccountSlot;
using accounts::SlotMessages;

class TestAccountSlots final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(AccountSlot::RuntimeFolder(), m_runtime.path() + QStringLiteral("/vantor"));
    }

    void lowestFreeSlot()
    {
        AccountSlot first = AccountSlot::TakeLowestFree();
        AccountSlot second = AccountSlot::TakeLowestFree();
        QCOMPARE(first.Number(), 1);
        QCOMPARE(second.Number(), 2);
        QVERIFY(second.DataFolder().endsWith(u"/vantor/slot2"));
        QVERIFY(first.DataFolder().endsWith(u"/vantor"));
        {
            AccountSlot third = AccountSlot::TakeLowestFree();
            QCOMPARE(third.Number(), 3);
        }
        first = AccountSlot(); // slot 1 is let go: the next client takes it, not slot 3
        QCOMPARE(AccountSlot::TakeLowestFree().Number(), 1);
        // The operator's bound: with slots 1 and 2 held, none is free among two.
        AccountSlot again = AccountSlot::TakeLowestFree(2);
        QCOMPARE(again.Number(), 1);
        QCOMPARE(AccountSlot::TakeLowestFree(2).Number(), 0);
    }

    void aKilledClientsSlotIsFree()
    {
        // A lock left by a process that is gone.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        const qint64 deadPid = gone.processId();
        QDir().mkpath(AccountSlot::RuntimeFolder());
        QFile lock(AccountSlot::RuntimeFolder() + QStringLiteral("/slot1.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid > 0 ? deadPid : 999999) + "\nvantor\n" +
                   QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();
        QCOMPARE(AccountSlot::TakeLowestFree().Number(), 1);
    }

    void clientsTellEachOther()
    {
        QList<QByteArray> heard;
        SlotMessages first(1, [&](const QByteArray& m) { heard << m; });
        SlotMessages second(2, [](const QByteArray&) {});
        QVERIFY(first.Listen());
        QVERIFY(second.Listen());
        QCOMPARE(second.Others(), QList<int>{1});
        QCOMPARE(first.Others(), QList<int>{2});
        QVERIFY(second.Tell(1, "boss-hide"));
        QTRY_COMPARE(heard, QList<QByteArray>{"boss-hide"});
        QCOMPARE(second.TellOthers("front"), 1);
        QTRY_COMPARE(heard.size(), 2);
        // Nothing that isn't a short printable line is sent or heard.
        QVERIFY(!second.Tell(1, "boss\nhide"));
        QVERIFY(!second.Tell(1, QByteArray(SlotMessages::kMaxMessage + 1, 'x')));
        QVERIFY(!second.Tell(3, "front")); // nobody there
        QLocalSocket raw;
        raw.connectToServer(AccountSlot::RuntimeFolder() + QStringLiteral("/slot1.socket"));
        QVERIFY(raw.waitForConnected(1000));
        raw.write(QByteArray("\x01\x02\n", 3) + QByteArray(4096, 'y'));
        raw.waitForBytesWritten(1000);
        QTRY_COMPARE(raw.state(), QLocalSocket::UnconnectedState); // a stream of no line is cut off
        QCOMPARE(heard.size(), 2);
        // The socket is its owner's alone.
        const QFileInfo socket(AccountSlot::RuntimeFolder() + QStringLiteral("/slot1.socket"));
        QVERIFY(!(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup)));
    }
};

QTEST_GUILESS_MAIN(TestAccountSlots)
#include "tst_accountslots.moc"
