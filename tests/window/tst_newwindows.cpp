// Windows that a game page or its movie opens, with real clicks through XTest: each one the player
// clicked for goes to the user's browser once, with its address; what no click asked for, other
// schemes and a click's storm open nothing; the game keeps its window and its focus.
#include "WindowTest.h"
#include "ui/CDuiFormGame.h"

#include <QTemporaryDir>

using wt::View;

class TestNewWindows final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_record;

    QStringList Recorded()
    {
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // A real click on the centre of a page's element.
    static void ClickElement(QWidget* view, const QString& id)
    {
        const QVariantMap box =
            wt::RunJs(view, QStringLiteral(
                                "(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                                "return {x:r.left+r.width/2,y:r.top+r.height/2};})()")
                                .arg(id))
                .toMap();
        QVERIFY2(!box.isEmpty(), qPrintable(id));
        wt::Click(view->mapToGlobal(QPoint(box.value("x").toInt(), box.value("y").toInt())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_record = m_dir.filePath("opened.txt");
        // xdg-open hands addresses to $BROWSER when no desktop is running.
        qputenv("BROWSER", wt::WriteScript(m_dir, "browser", "echo \"$1\" >> " + m_record.toUtf8()).toUtf8());
    }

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
        QCOMPARE(Recorded(), QStringList());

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
            ClickElement(view, id);
            expected += opens;
            QTRY_COMPARE_WITH_TIMEOUT(Recorded(), expected, 10000);
            QTest::qWait(500); // nothing more comes of the click
            QCOMPARE(Recorded(), expected);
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
