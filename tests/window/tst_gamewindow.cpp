// The game window with the real engine: placement, layout, the hand-over from the login window
// and back, and recovery from a crashed page.
#include "WindowTest.h"
#include "browser/EnterGameEvent.h"
#include "browser/SimpleHandler.h"
#include "platform/engine/Browser.h"
#include "platform/skin/PaintManager.h"
#include "ui/AppMessages.h"
#include "ui/CDuiFormGame.h"
#include "ui/CDuiFormLogin.h"
#include "ui/CDuiFormLoginBrowser.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <csignal>

namespace {

using wt::View;

// Centres the 1250 by 700 game window on the primary screen's work area, but adds the work area's
// left and top edges to its full width and height, so only its right and bottom edges decide the
// result. For a 1920 by 1040 area at the origin this gives (335, 170); for a 1024 by 600 area it
// gives (-113, -50), kept negative.
QPoint ExpectedPlacement()
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    return {(work.x() + work.width() - 1250) / 2, (work.y() + work.height() - 700) / 2};
}

} // namespace

class TestGameWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every slot that writes settings leaves them behind, so an empty ini is written after each
    // one before the next slot reads it.
    void cleanup() { wt::WriteIni({}); }

    // The browser view sits 2 pixels in from the left and 32 down, and is 3 narrower and 34
    // shorter than the window. At the default 1250 by 700 that is 1247 by 666, and at 900 by 500
    // it is 897 by 466.
    void placementAndLayout()
    {
        CDuiFormGame game(QStringLiteral("FormGame.xml"));
        QVERIFY2(game.CreateFrame(nullptr, wt::DemoUrl("/extra/title.html")), qPrintable(game.LastError()));
        QWidget* wnd = game.GetHWND();
        // Checked at once after CreateFrame, without waiting: the window has its placement and
        // size before the first event loop turn.
        QCOMPARE(wnd->geometry(), QRect(ExpectedPlacement(), QSize(1250, 700)));
        QVERIFY(wnd->isVisible());
        // The browser appears after the first layout; the layout catches up with it.
        QTRY_VERIFY(View(game));
        QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, 1247, 666));

        // The last size is smaller than the default, so shrinking is covered as well as growing.
        for (const QSize size : {QSize(900, 500), QSize(1400, 900), QSize(640, 400)}) {
            wnd->resize(size);
            QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, size.width() - 3, size.height() - 34));
            // The top bar spans the full width and is as tall as the view's top offset.
            QCOMPARE(game.FindControl("topBg")->geometry(), QRect(0, 0, size.width(), 32));
        }
        wt::ClickControl(game, "maxbtn");
        QTRY_VERIFY(wnd->isMaximized());
        // While maximised, the maximise button is swapped for the restore button.
        QVERIFY(!game.FindControl("maxbtn")->isVisible());
        QVERIFY(game.FindControl("restorebtn")->isVisible());
        QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, wnd->width() - 3, wnd->height() - 34));
        wt::ClickControl(game, "restorebtn");
        QTRY_VERIFY(!wnd->isMaximized());
        QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, wnd->width() - 3, wnd->height() - 34));
        // A move alone must keep the view's geometry relative to the window.
        wnd->move(10, 20);
        QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, wnd->width() - 3, wnd->height() - 34));
    }

    // The skin is copied into a temporary folder with the top bar renamed, so the form has no
    // control of that name.
    void skinWithoutTopBar()
    {
        // A skin without "topBg" still gives a game window whose browser follows its size.
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("images"));
        QFile source(QStringLiteral(VANTOR_SKIN_DIR "FormGame.xml"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile skin(dir.filePath("FormGame.xml"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write(source.readAll().replace("name=\"topBg\"", "name=\"someOtherBar\""));
        skin.close();
        CPaintManagerUI::SetResourcePath(dir.path());
        CDuiFormGame game(QStringLiteral("FormGame.xml"));
        QVERIFY(game.CreateFrame(nullptr, wt::DemoUrl("/extra/title.html")));
        // The resource path is put back as soon as the frame exists; the checks after this use
        // only the window already built.
        CPaintManagerUI::SetResourcePath(QStringLiteral(VANTOR_SKIN_DIR));
        QVERIFY(!game.FindControl("topBg"));
        QTRY_VERIFY(View(game));
        // Same offsets as with the top bar, so the view's placement does not depend on that
        // control.
        QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, 1247, 666));
        game.GetHWND()->resize(800, 600);
        // 800 by 600 gives 797 by 566 by the same rule.
        QTRY_COMPARE(View(game)->geometry(), QRect(2, 32, 797, 566));
    }

    // The parent run starts this same test program on the small display with a marker variable.
    // The child takes the first branch and checks the placement there, and the parent only checks
    // the child's exit code.
    void placementOnSmallWorkArea()
    {
        if (qEnvironmentVariableIsSet("VANTOR_IN_SMALL_DISPLAY")) {
            // Only the work area's right and bottom edges count; a negative position is kept.
            const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
            // Both sides must be smaller than the window, so both coordinates come out negative.
            QVERIFY(work.width() < 1250 && work.height() < 700);
            CDuiFormGame game(QStringLiteral("FormGame.xml"));
            QVERIFY(game.CreateFrame(nullptr, wt::DemoUrl("/extra/title.html")));
            QCOMPARE(game.GetHWND()->pos(), ExpectedPlacement());
            QVERIFY(game.GetHWND()->x() < 0 && game.GetHWND()->y() < 0);
            return;
        }
        const QString smallDisplay = qEnvironmentVariable("VANTOR_SMALL_DISPLAY");
        if (smallDisplay.isEmpty())
            QSKIP("no small display (scripts/headless.sh provides one)");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", smallDisplay);
        env.insert("VANTOR_IN_SMALL_DISPLAY", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Only this slot is named, so the child runs just this one test.
        child.start(QCoreApplication::applicationFilePath(), {"placementOnSmallWorkArea"});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
    }

    void enterGameAndReturn()
    {
        // The login window is created with these settings, so they are written before it exists.
        wt::WriteIni("[Common]\ngotoLoginPage=1\ngameLoginUrl=" + wt::DemoUrl("/client/?gid=512").toUtf8() +
                     "\n");
        CDuiFormLogin login(QStringLiteral("FormLogin.xml"));
        QVERIFY(login.Create(nullptr, QString(), WS_VISIBLE | WS_EX_APPWINDOW));
        // Cleared again at the end of the slot; the login window is expected to be registered here
        // while it lives.
        g_hWndLogin = login.GetHWND();
        QTRY_VERIFY(g_pLoginHandler->GetBrowser());

        // SendMessage delivers the event before returning, so the checks right after it need no
        // waiting.
        auto enter = [&](const QString& address) {
            EnterGameEvent message(address);
            SendMessage(login.GetHWND(), &message);
        };
        auto round = [&](int n) {
            const QString address = wt::DemoUrl(QStringLiteral("/extra/title.html?sid=%1").arg(n));
            enter(address);
            QVERIFY(!login.GetHWND()->isVisible());
            QVERIFY(!login.LoginBrowser()->GetHWND()->isVisible());
            // While the game runs the hidden login page has let go of its view, and both login
            // windows of their native windows and pixels.
            const auto loginBrowser = g_pLoginHandler->GetBrowser();
            // The login page lets go of its native window some time after the hand-over, hence the
            // retrying check.
            QTRY_VERIFY(!loginBrowser->GetWindowHandle());
            QTRY_VERIFY(!login.GetHWND()->testAttribute(Qt::WA_WState_Created));
            QVERIFY(!login.LoginBrowser()->GetHWND()->testAttribute(Qt::WA_WState_Created));
            CDuiFormGame* game = login.GameWindow();
            QVERIFY(game && game->GetHWND()->isVisible());
            QCOMPARE(game->GetHWND()->geometry().size(), QSize(1250, 700));
            QTRY_VERIFY(View(*game));
            // A second report while the game runs opens nothing and doesn't navigate the game.
            enter(wt::DemoUrl("/forum/?sid=other"));
            QCOMPARE(login.GameWindow(), game);
            QTRY_COMPARE(game->Handler()->GetBrowser()->GetURL().toString(), address);
            QPointer<QWidget> gameWnd = game->GetHWND();
            wt::ClickControl(*game, "closebtn");
            QTRY_VERIFY(login.GetHWND()->isVisible());
            QVERIFY(login.LoginBrowser()->GetHWND()->isVisible());
            // The same browser comes back in the same place, on the login page.
            QCOMPARE(g_pLoginHandler->GetBrowser(), loginBrowser);
            QVERIFY(loginBrowser->GetWindowHandle() && loginBrowser->GetWindowHandle()->isVisible());
            // The login browser fills its own 688 by 398 window, which sits 38 right and 127 down
            // from the login window.
            QCOMPARE(loginBrowser->GetWindowHandle()->geometry(), QRect(0, 0, 688, 398));
            QCOMPARE(loginBrowser->GetURL().path(), QStringLiteral("/client/"));
            QCOMPARE(login.LoginBrowser()->GetHWND()->pos(), login.GetHWND()->pos() + QPoint(38, 127));
            QTRY_VERIFY(gameWnd.isNull());
            QTRY_VERIFY(!login.GameWindow());
        };

        // A QVERIFY inside the lambda only returns from the lambda, so each round's failure is
        // looked for here. The first round then sets the widget count the other rounds are held
        // to.
        round(0);
        if (QTest::currentTestFailed())
            return;
        QCoreApplication::processEvents();
        const qsizetype widgetsAfterFirst = QApplication::allWidgets().size();
        for (int n = 1; n < 50; ++n) {
            round(n);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(QApplication::topLevelWidgets().size() <= widgetsAfterFirst);
        }
        QTest::qWait(200);
        // After 49 more rounds and a short wait for deferred deletions, exactly as many widgets
        // exist as after the first round, so entering and leaving a game leaks none.
        QCOMPARE(QApplication::allWidgets().size(), widgetsAfterFirst);
        g_hWndLogin = nullptr;
    }

    void gameStartsInTheRendererWarmedOnTheLoginPage()
    {
        wt::WriteIni("[Common]\ngameLoginUrl=" + wt::DemoUrl("/client/?gid=512").toUtf8() + "\n");
        CDuiFormLogin login(QStringLiteral("FormLogin.xml"));
        QVERIFY(login.Create(nullptr, QString(), WS_VISIBLE | WS_EX_APPWINDOW));
        g_hWndLogin = login.GetHWND();
        QTRY_VERIFY(View(g_pLoginHandler));
        QWidget* loginView = View(g_pLoginHandler);
        QTRY_VERIFY(wt::PageText(loginView).contains(u"登录"));
        // Returns the title of the warm-up frame, or 'none' while the login page has no such
        // frame.
        const QString warmPlayer =
            QStringLiteral("(function () { var f = document.querySelector('iframe[name=\"vantor-warm-up\"]');"
                           " return f ? f.contentDocument.title : 'none'; })()");
        // A login page that is only looked at gets nothing.
        QTest::qWait(500);
        // Half a second without any input must not create the warm-up frame.
        QCOMPARE(wt::RunJs(loginView, warmPlayer).toString(), QStringLiteral("none"));
        // The player's first click in it starts the emulator there.
        wt::Click(loginView->mapToGlobal(QPoint(20, 20)));
        QTRY_COMPARE_WITH_TIMEOUT(wt::RunJs(loginView, warmPlayer).toString(), QStringLiteral("warmed"),
                                  60000);
        // The login page's renderer process; the game page must later report the same process id.
        const qint64 loginRenderer = qobject_cast<QWebEngineView*>(loginView)->page()->renderProcessPid();
        QVERIFY(loginRenderer > 0);

        // A game page of the platform's site starts in that renderer, and its movie plays.
        EnterGameEvent message(wt::DemoUrl("/extra/flash/named.html?tag=embed&attr=id&via=document&sid=1"));
        SendMessage(login.GetHWND(), &message);
        QTRY_VERIFY(login.GameWindow() && View(*login.GameWindow()));
        QWidget* gameView = View(*login.GameWindow());
        const auto state = [&] { return wt::RunJs(gameView, QStringLiteral("window.__flash")).toMap(); };
        QTRY_VERIFY_WITH_TIMEOUT(state().value("ready").toBool(), 30000);
        QCOMPARE(qobject_cast<QWebEngineView*>(gameView)->page()->renderProcessPid(), loginRenderer);
        // The movie answers the page's call through the embed found by id, as in the Flash page
        // tests.
        QTRY_COMPARE(state().value("answer").toString(), QStringLiteral("welcome t"));
        g_hWndLogin = nullptr;
    }

    void loginGoesWhileTheGameRuns()
    {
        // The program ends during a game: the login page, without a view at that time, still goes
        // with its window, before the engine does.
        wt::WriteIni("[Common]\ngameLoginUrl=" + wt::DemoUrl("/client/?gid=512").toUtf8() + "\n");
        // A weak pointer, so the check below can see the browser object go without keeping it
        // alive.
        std::weak_ptr<engine::Browser> loginBrowser;
        {
            CDuiFormLogin login(QStringLiteral("FormLogin.xml"));
            QVERIFY(login.Create(nullptr, QString(), WS_VISIBLE | WS_EX_APPWINDOW));
            g_hWndLogin = login.GetHWND();
            QTRY_VERIFY(g_pLoginHandler->GetBrowser());
            loginBrowser = g_pLoginHandler->GetBrowser();
            EnterGameEvent message(wt::DemoUrl("/extra/title.html?sid=1"));
            SendMessage(login.GetHWND(), &message);
            QTRY_VERIFY(login.GameWindow() && View(*login.GameWindow()));
            // Inside the scope the game runs and the login page has no view when the login window
            // is destroyed.
            QTRY_VERIFY(!loginBrowser.lock()->GetWindowHandle());
            g_hWndLogin = nullptr;
        }
        // Once the login window is gone the browser object is released, and the handler no longer
        // returns one.
        QTRY_VERIFY(loginBrowser.expired());
        QVERIFY(!g_pLoginHandler->GetBrowser());
    }

    void crashedPageReloads()
    {
        CDuiFormGame game(QStringLiteral("FormGame.xml"));
        QVERIFY(game.CreateFrame(nullptr, wt::DemoUrl("/extra/title.html")));
        QTRY_VERIFY(View(game));
        auto* page = qobject_cast<QWebEngineView*>(View(game))->page();
        QTRY_VERIFY(wt::PageText(View(game)).contains("title"));
        // Kills the page's current renderer process outright; a failed pid check returns only from
        // the lambda.
        auto killRenderer = [page] {
            const qint64 pid = page->renderProcessPid();
            QVERIFY(pid > 0);
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        };
        // Flash as pages see it: the plug-in's entry and the emulator.
        const QString flash = QStringLiteral(
            "String(!!navigator.plugins['Shockwave Flash']) + ' ' + typeof window.RufflePlayer");
        // The plug-in's entry and the emulator object must both be visible to the page, before and
        // after a crash.
        QCOMPARE(wt::RunJs(View(game), flash).toString(), "true object");
        // The first crash reloads the page by itself, with Flash as before...
        killRenderer();
        // A renderer is running again and the page text is back, with no action from the test.
        QTRY_VERIFY_WITH_TIMEOUT(page->renderProcessPid() > 0 && wt::PageText(View(game)).contains("title"),
                                 15000);
        QCOMPARE(wt::RunJs(View(game), flash).toString(), "true object");
        // ...a second one soon after shows the crash page, with a way to reload.
        killRenderer();
        QTRY_VERIFY_WITH_TIMEOUT(wt::PageText(View(game)).contains("重新加载"), 15000);
        // The crash page is shown while the browser still reports the game page's address.
        QCOMPARE(game.Handler()->GetBrowser()->GetURL().path(), QStringLiteral("/extra/title.html"));
        // The first link on the crash page is its reload link; clicking it brings the game page
        // back.
        wt::RunJs(View(game), "document.querySelector('a').click()");
        QTRY_VERIFY_WITH_TIMEOUT(wt::PageText(View(game)).contains("title"), 10000);
    }
};

VANTOR_WINDOW_TEST_MAIN(TestGameWindow)
#include "tst_gamewindow.moc"
