// Windows that a game page or its movie opens, with real clicks through XTest: each one the player
// clicked for goes to the user's browser once, with its address; what no click asked for, other
// schemes and a click's storm open nothing; the game keeps its window and its focus.
#include "WindowTest.h"
#include "ui/CDuiFormGame.h"

using wt::View;

class TestNewWindows final : public QObject
{
    Q_OBJECT

    wt::UserBrowser m_browser;

private Q_SLOTS:
    void clickedWindowsReachTheBrowser()
    {
        CDuiFormGame game(QStringLiteral("FormGame.xml"));
        QVERIFY(game.CreateFrame(nullptr, wt::DemoUrl("/extra/newwindows.html")));
        game.ShowWindow(true, true);
        QTRY_VERIFY(View(game));
        QWidget* view = View(game);
        // What the page opened by itself was refused. A slow machine (or the sanitizers) may take
        // a while to start the movie: the clicks wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(wt::RunJs(view, QStringLiteral("__movie")).toString(), "ready", 60000);
        QTest::qWait(1000);
        QCOMPARE(m_browser.Opened(), QStringList());

        const QList<QPair<QString, QStringList>> clicks{
            // The emulator opens it by submitting a form to the new window.
            {"movie", {"http://site.test/pay?from=movie&x=1"}},
            {"qq", {"http://site.test/qqlogin?back=opener"}},
            {"link", {"http://site.test/forum?from=link"}},
            {"open", {"http://site.test/share?from=open"}},
            {"storm", {"http://site.test/storm?n=0"}},
            {"file", {}},
            {"script", {}},
        };
        QStringList expected;
        for (const auto& [id, opens] : clicks) {
            wt::ClickElement(view, id);
            expected += opens;
            QTRY_COMPARE_WITH_TIMEOUT(m_browser.Opened(), expected, 10000);
            QTest::qWait(500); // nothing more comes of the click
            QCOMPARE(m_browser.Opened(), expected);
        }
        // The login window that wanted its opener is in the player's browser: the page sees it
        // close, and can offer its own login again.
        QTRY_COMPARE(wt::RunJs(view, QStringLiteral("__qq")).toString(), "closed");
        // The game stays in its window, with the focus.
        QCOMPARE(game.GetHWND()->isActiveWindow(), true);
        QVERIFY(wt::RunJs(view, QStringLiteral("location.pathname")).toString().endsWith(u"newwindows.html"));
    }
};

VANTOR_WINDOW_TEST_MAIN(TestNewWindows)
#include "tst_newwindows.moc"
