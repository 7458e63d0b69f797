// Pop-ups that pages open on the player's click, with real clicks through XTest: a log-in window
// hands its ticket to the game and closes, a pay window calls the game and closes; they go with
// the game window (the boss key, full screen, closing it); a hostile pop-up gets no more than the
// bounds and the rules allow; tabs and, when the operator says so, pop-ups go to the user's browser.
#include "WindowTest.h"
#include "ui/CDuiFormGame.h"
#include "ui/CDuiFormLogin.h"
#include "ui/CDuiFormLoginBrowser.h"
#include "ui/popups/PopupWindow.h"
#include "ui/popups/Popups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using wt::View;

namespace {

QWidget* ViewOf(PopupWindow* popup)
{
    const auto browser = popup ? popup->GetBrowser() : nullptr;
    return browser ? browser->GetWindowHandle() : nullptr;
}

template <typename Window> std::vector<PopupWindow*> Open(const Window& window)
{
    return window.PagePopups() ? window.PagePopups()->Windows() : std::vector<PopupWindow*>{};
}

// Waits for a window's only pop-up to show its page, with the element id ready for a click.
template <typename Window> QWidget* AwaitPopup(const Window& game, const QString& id)
{
    if (!QTest::qWaitFor([&] { return Open(game).size() == 1 && ViewOf(Open(game).front()); }, 10000))
        return nullptr;
    PopupWindow* popup = Open(game).front();
    QWidget* view = ViewOf(popup);
    const bool ready = QTest::qWaitFor(
        [&] {
            return popup->GetHWND() && popup->GetHWND()->isVisible() &&
                   wt::RunJs(view, QStringLiteral("!!document.getElementById('%1')").arg(id)).toBool();
        },
        10000);
    return ready ? view : nullptr;
}

// What the demo platform was asked for, one "METHOD path" a line.
QStringList Requests()
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(wt::DemoUrl(QStringLiteral("/requests")))));
    (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
    QStringList lines;
    for (const QJsonValue& entry : QJsonDocument::fromJson(reply->readAll()).array())
        lines << entry[0].toString() + u' ' + entry[1].toString();
    delete reply;
    return lines;
}

} // namespace

class TestPopups final : public QObject
{
    Q_OBJECT

    wt::UserBrowser m_browser;

    // A game window on the test's game page; host "game.test" makes it a public page.
    static std::unique_ptr<CDuiFormGame> OpenGame(const QString& host = QStringLiteral("127.0.0.1"))
    {
        auto game = std::make_unique<CDuiFormGame>(QStringLiteral("FormGame.xml"));
        QString address = wt::DemoUrl(QStringLiteral("/extra/popups/game.html"));
        address.replace(QStringLiteral("127.0.0.1"), host);
        if (!game->CreateFrame(nullptr, address))
            return nullptr;
        game->ShowWindow(true, true);
        if (!QTest::qWaitFor(
                [&] {
                    return View(*game) &&
                           wt::RunJs(View(*game), QStringLiteral("typeof pay")).toString() == u"function";
                },
                20000))
            return nullptr;
        return game;
    }

private Q_SLOTS:
    void init() { wt::WriteIni({}); }

    void logInAndPayWithoutLeavingTheGame()
    {
        const auto game = OpenGame();
        QVERIFY(game);
        QWidget* view = View(*game);

        wt::ClickElement(view, QStringLiteral("qq"));
        QWidget* qq = AwaitPopup(*game, QStringLiteral("authorize"));
        QVERIFY(qq);
        QPointer<QWidget> frame = Open(*game).front()->GetHWND();
        // The size the page asked for, under the skin's caption with the page's title, centred on
        // the game window.
        QCOMPARE(wt::RunJs(qq, QStringLiteral("__size")).toString(), "500x400");
        QCOMPARE(qq->size(), QSize(500, 400));
        QTRY_COMPARE(frame->windowTitle(), "QQ 登录");
        QVERIFY((frame->geometry().center() - game->GetHWND()->geometry().center()).manhattanLength() <= 2);
        // The game goes on under it.
        QCOMPARE(wt::RunJs(view, QStringLiteral("document.visibilityState")).toString(), "visible");

        // The ticket reaches the opener, whose answer reaches the pop-up, which closes itself.
        wt::ClickElement(qq, QStringLiteral("authorize"));
        QTRY_COMPARE(wt::RunJs(view, QStringLiteral("__ticket")).toString(), "T-42");
        QTRY_VERIFY(Open(*game).empty());
        QVERIFY(frame.isNull());

        // The pay window calls the opener's own function and closes.
        wt::ClickElement(view, QStringLiteral("pay"));
        QWidget* pay = AwaitPopup(*game, QStringLiteral("paid"));
        QVERIFY(pay);
        QCOMPARE(pay->size(), QSize(420, 360));
        wt::ClickElement(pay, QStringLiteral("paid"));
        QTRY_COMPARE(wt::RunJs(view, QStringLiteral("__paid")).toString(), "ORDER-7");
        QTRY_VERIFY(Open(*game).empty());

        // A tab is still the user's browser's, and so is every pop-up when the operator says so.
        wt::ClickElement(view, QStringLiteral("tab"));
        QTRY_COMPARE(m_browser.Opened(), QStringList{"http://site.test/tab?from=open"});
        wt::WriteIni("[Config]\nPopupsInClient=0\n");
        wt::ClickElement(view, QStringLiteral("qq"));
        QTRY_COMPARE(m_browser.Opened().size(), 2);
        QVERIFY(m_browser.Opened().last().endsWith(u"/extra/popups/qq.html"));
        QTest::qWait(500);
        QVERIFY(Open(*game).empty());
    }

    void popupsGoWithTheGameWindow()
    {
        auto game = OpenGame();
        QVERIFY(game);
        QWidget* view = View(*game);
        wt::ClickElement(view, QStringLiteral("qq"));
        QVERIFY(AwaitPopup(*game, QStringLiteral("authorize")));
        QPointer<QWidget> frame = Open(*game).front()->GetHWND();

        // The boss key hides it with the game, and brings it back with it.
        wt::ClickControl(*game, "bosskeybtn");
        QTRY_VERIFY(!game->GetHWND()->isVisible());
        QVERIFY(!frame->isVisible());
        game->HideOrShowForBossKey(false);
        QTRY_VERIFY(game->GetHWND()->isVisible());
        QTRY_VERIFY(frame->isVisible());

        // Its close button closes it.
        wt::ClickControl(*Open(*game).front(), "closebtn");
        QTRY_VERIFY(frame.isNull());
        QTRY_VERIFY(Open(*game).empty());

        // A full-screen game leaves full screen before a pop-up opens over it.
        game->EnterFullScreen();
        QTRY_VERIFY(game->IsFullScreen());
        wt::ClickElement(view, QStringLiteral("qq"));
        QVERIFY(AwaitPopup(*game, QStringLiteral("authorize")));
        QVERIFY(!game->IsFullScreen());
        frame = Open(*game).front()->GetHWND();

        // Closing the game window closes its pop-ups.
        game->Close();
        QTRY_VERIFY(frame.isNull());
    }

    void loginPopupsCloseAtTheHandOver_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("ticket");
        // The log-in window hands its ticket to the login page, which goes on to the game and
        // leaves the window open; or the log-in window goes to the game address itself.
        QTest::newRow("the opener enters") << "qq"
                                           << "T-42";
        QTest::newRow("the pop-up enters") << "qqgo"
                                           << "T-43";
    }

    void loginPopupsCloseAtTheHandOver()
    {
        QFETCH(QString, button);
        QFETCH(QString, ticket);
        const QString loginUrl = wt::DemoUrl(QStringLiteral("/extra/popups/game.html?enter"));
        wt::WriteIni("[Common]\ngameLoginUrl=" + loginUrl.toUtf8() + "\ngotoLoginPage=1\n");
        CDuiFormLogin login(QStringLiteral("FormLogin.xml"));
        QVERIFY2(login.Create(nullptr, QString(), WS_VISIBLE | WS_EX_APPWINDOW),
                 qPrintable(login.LastError()));
        g_hWndLogin = login.GetHWND();
        CDuiFormLoginBrowser& page = *login.LoginBrowser();
        QTRY_VERIFY(wt::View(g_pLoginHandler) &&
                    wt::RunJs(wt::View(g_pLoginHandler), QStringLiteral("typeof pay")).toString() ==
                        u"function");
        wt::ClickElement(wt::View(g_pLoginHandler), button);
        QWidget* qq = AwaitPopup(page, QStringLiteral("authorize"));
        QVERIFY(qq);
        QPointer<QWidget> frame = Open(page).front()->GetHWND();
        // Centred on the login page it came from.
        QVERIFY((frame->geometry().center() - page.GetHWND()->geometry().center()).manhattanLength() <= 2);
        wt::ClickElement(qq, QStringLiteral("authorize"));
        // One game, on the ticket's address; the log-in window goes with the login page.
        QTRY_VERIFY(login.GameWindow());
        QTRY_VERIFY(wt::View(*login.GameWindow()));
        QTRY_COMPARE(login.GameWindow()->Handler()->GetBrowser()->GetURL().query(), "sid=" + ticket);
        QTRY_VERIFY(frame.isNull());
        QVERIFY(Open(page).empty());
        QVERIFY(Open(*login.GameWindow()).empty());
        g_hWndLogin = nullptr;
    }

    void hostilePopupsGetNoMoreThanTheBounds()
    {
        const auto game = OpenGame(QStringLiteral("game.test"));
        QVERIFY(game);
        const QStringList opened = m_browser.Opened();
        // A pop-up that asked for no size gets the default one.
        wt::ClickElement(View(*game), QStringLiteral("unsized"));
        QWidget* hostile = AwaitPopup(*game, QStringLiteral("nested"));
        QVERIFY(hostile);
        QCOMPARE(hostile->size(), PopupWindow::kDefaultPageSize);

        // Addresses the rules refuse open nothing and reach nothing. A javascript: address runs
        // in a blank pop-up of the page's own, as in a browser, and reaches no more than the page.
        for (const char* id : {"file", "local", "script"}) {
            wt::ClickElement(hostile, QString::fromLatin1(id));
            QTest::qWait(1500);
            QCOMPARE(Open(*game).size(), qstrcmp(id, "script") == 0 ? 2u : 1u);
        }
        QCOMPARE(Requests().filter(QStringLiteral("/hit?row=popup-")), QStringList());
        wt::ClickControl(*Open(*game).back(), "closebtn");
        QTRY_COMPARE(Open(*game).size(), 1u);

        // A hundred pop-ups from one click: one opens, as in a browser.
        wt::ClickElement(hostile, QStringLiteral("nested"));
        QTRY_COMPARE(Open(*game).size(), 2u);
        QTest::qWait(1000);
        QCOMPARE(Open(*game).size(), 2u);
        // More clicks: as many as a game may have open at once, and no more.
        for (int click = 0; click < 2; ++click) {
            wt::ClickElement(hostile, QStringLiteral("nested"));
            QTest::qWait(1500);
            QCOMPARE(Open(*game).size(), std::size_t(Popups::kMostOpen));
        }
        QCOMPARE(m_browser.Opened(), opened);
    }
};

VANTOR_WINDOW_TEST_MAIN(TestPopups)
#include "tst_popups.moc"
