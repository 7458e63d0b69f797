// Network/Proxy as operators write it: the proxies it names, and the texts it refuses without
// ever repeating them (a refused text may still hold a password).
#include "settings/ProxySetting.h"

#include <QTest>

class TestProxySetting final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proxies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        const int http = QNetworkProxy::HttpProxy, socks = QNetworkProxy::Socks5Proxy;
        QTest::newRow("http") << "http://10.0.0.1:3128" << true << http << "10.0.0.1" << 3128 << ""
                              << "";
        QTest::newRow("socks5") << "socks5://proxy.example.com:1080" << true << socks << "proxy.example.com"
                                << 1080 << ""
                                << "";
        QTest::newRow("user and password, decoded")
            << "http://wang%40corp:p%3Ass@10.0.0.1:8080/" << true << http << "10.0.0.1" << 8080 << "wang@corp"
            << "p:ss";
        QTest::newRow("spaces and capitals")
            << "  SOCKS5://[::1]:1080 " << true << socks << "::1" << 1080 << ""
            << "";
        QTest::newRow("empty: the desktop's") << "" << false << 0 << "" << 0 << ""
                                              << "";
        QTest::newRow("no scheme") << "10.0.0.1:3128" << false << 0 << "" << 0 << ""
                                   << "";
        QTest::newRow("other scheme") << "https://u:secret@10.0.0.1:3128" << false << 0 << "" << 0 << ""
                                      << "";
        QTest::newRow("no port") << "http://u:secret@10.0.0.1" << false << 0 << "" << 0 << ""
                                 << "";
        QTest::newRow("port out of range") << "http://10.0.0.1:70000" << false << 0 << "" << 0 << ""
                                           << "";
        QTest::newRow("no host") << "socks5://u:secret@:1080" << false << 0 << "" << 0 << ""
                                 << "";
        QTest::newRow("a path") << "http://u:secret@10.0.0.1:3128/pac" << false << 0 << "" << 0 << ""
                                << "";
    }

    void proxies()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString why;
        const auto proxy = ParseProxy(text, &why);
        QCOMPARE(proxy.has_value(), valid);
        QVERIFY(!why.contains(QStringLiteral("secret")));
        if (!valid) {
            QCOMPARE(why.isEmpty(), text.trimmed().isEmpty()); // empty is no fault
            return;
        }
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QCOMPARE(int(proxy->type()), type);
        QCOMPARE(proxy->hostName(), host);
        QCOMPARE(int(proxy->port()), port);
        QCOMPARE(proxy->user(), user);
        QCOMPARE(proxy->password(), password);
    }
};

QTEST_GUILESS_MAIN(TestProxySetting)
#include "tst_proxysetting.moc"
