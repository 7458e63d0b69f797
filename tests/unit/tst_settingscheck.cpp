// The check of a Vantor.ini before it ships: a table of broken files, each with the line and the
// words its problem must be told with, and the good files that must pass.
#include "settings/SettingsCheck.h"

#include <QTest>

class TestSettingsCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void brokenFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("fix");
        QTest::newRow("unknown section") << "[Confg]\nLog=1\n"
                                         << 1 << "unknown section [Confg]"
                                         << "[Config]";
        QTest::newRow("unknown key") << "[Config]\nBossHotkee=120\n"
                                     << 2 << "unknown key \"BossHotkee\""
                                     << "did you mean BossHotKey?";
        QTest::newRow("key in the wrong section") << "[Common]\nKeepLogin=1\n"
                                                  << 2 << "unknown key \"KeepLogin\""
                                                  << "it belongs in [Config]";
        QTest::newRow("no scheme") << "[Common]\ngameLoginUrl=www.example.com/login\n"
                                   << 2 << "not an http(s) address"
                                   << "http://host/path";
        QTest::newRow("no host") << "[Common]\nofficial=http://\n"
                                 << 2 << "Common/official is not an http(s)"
                                 << "";
        QTest::newRow("other scheme") << "[Common]\nforum=ftp://example.com/\n"
                                      << 2 << "Common/forum"
                                      << "";
        QTest::newRow("marker in the login address") << "[Common]\ngameLoginUrl=http://x.test/login?sid=1\n"
                                                     << 2 << "holds the game marker \"sid=\""
                                                     << "login page's own";
        QTest::newRow("own marker in the login address")
            << "[Common]\ngameparam=enter\ngameLoginUrl=http://x.test/enter\n"
            << 3 << "marker \"enter\""
            << "";
        QTest::newRow("switch") << "[Config]\nKeepLogin=yes\n"
                                << 2 << "neither 0 nor 1"
                                << "the default is 0";
        QTest::newRow("close rule") << "[Common]\ngotoLoginPage=2\n"
                                    << 2 << "Common/gotoLoginPage"
                                    << "";
        QTest::newRow("out of range") << "[Config]\nCacheSize=5000\n"
                                      << 2 << "from 0 to 2047"
                                      << "";
        QTest::newRow("not a number") << "[Config]\nMaxInstances=two\n"
                                      << 2 << "not a whole number"
                                      << "";
        QTest::newRow("no key") << "[Config]\nBossHotKey=9999\n"
                                << 2 << "names no key"
                                << "120 for F9";
        QTest::newRow("modifier alone") << "[Config]\nScreenshotHotKey=0x11000000\n"
                                        << 2 << "names no key"
                                        << "";
        QTest::newRow("keys collide") << "[Config]\nScreenshotHotKey=120\n"
                                      << 2 << "Config/ScreenshotHotKey is the same key as Config/BossHotKey"
                                      << "";
        QTest::newRow("bad socket") << "[Flash]\nSockets=127.0.0.1:843, game:port\n"
                                    << 2 << "\"game:port\""
                                    << "host:port";
        QTest::newRow("bad proxy") << "[Network]\nProxy=socks4://proxy:1080\n"
                                   << 2 << "not a proxy"
                                   << "socks5://host:port";
        QTest::newRow("not a setting") << "[Config]\nLog 1\n"
                                       << 2 << "not a setting"
                                       << "key=value";
        QTest::newRow("second key") << "[Config]\nLog=1\nLog=0\n"
                                    << 3 << "second time; the first, on line 2"
                                    << "";
        QTest::newRow("second section") << "[Config]\nLog=1\n[config]\nKeepLogin=1\n"
                                        << 3 << "never read"
                                        << "first [config]";
    }

    void brokenFiles()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        QFETCH(QString, fix);
        const QList<settings::Problem> problems = settings::CheckIniText(text, QStringLiteral("Vantor.ini"));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems[0].line, line);
        QVERIFY2(problems[0].message.contains(message), qPrintable(problems[0].message));
        QVERIFY2(problems[0].fix.contains(fix), qPrintable(problems[0].fix));
        QVERIFY(settings::Describe(problems[0]).startsWith(QStringLiteral("Vantor.ini:%1: ").arg(line)));
    }

    void goodFilesPass_data()
    {
        QTest::addColumn<QString>("text");
        // What scripts/run-demo.sh writes, comments and all.
        QTest::newRow("the demo's")
            << "; Written by scripts/run-demo.sh\n[Common]\nofficial=http://127.0.0.1:8512/\n"
               "recharge=http://127.0.0.1:8512/recharge/\nforum=http://127.0.0.1:8512/forum/\n"
               "service=http://127.0.0.1:8512/service/\n"
               "gameLoginUrl=http://127.0.0.1:8512/client/?gid=512\ngotoLoginPage=1\n"
               "gameparam=sid=\n\n[Flash]\n; its own server\nSockets=127.0.0.1:8513\n";
        QTest::newRow("every entry, as the program reads them")
            << "[common]\r\nGAMELOGINURL = "
               "\"file:///opt/platform/login.html\"\r\n[Config]\r\nBossHotKey=0x78\r\n"
               "ScreenshotHotKey=0\r\nFullScreenHotKey=27\r\nKeepLogin=1\r\nPopupsInClient=0\r\nMaxInstances="
               "3\r\n"
               "Log=1\r\nCacheSize=0\r\n[Cache]\r\nPreload=preload.txt\r\n[Network]\r\nProxy=http://"
               "u:p@proxy:3128\r\n";
        QTest::newRow("empty") << "";
    }

    void goodFilesPass()
    {
        QFETCH(QString, text);
        const QList<settings::Problem> problems = settings::CheckIniText(text, QStringLiteral("Vantor.ini"));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.isEmpty() ? QString() : settings::Describe(problems[0])));
    }

    void unreadableFiles()
    {
        QCOMPARE(settings::CheckIniFile(QStringLiteral("/nonexistent/Vantor.ini")).size(), 1);
        const auto binary = settings::CheckIniFile(QStringLiteral("/bin/sh"));
        QCOMPARE(binary.size(), 1);
        QVERIFY(binary[0].message.contains(u"not text"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsCheck)
#include "tst_settingscheck.moc"
