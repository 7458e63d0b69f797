#pragma once

// Shared set-up of the window tests: the real engine, real windows on the X display, and the
// demo platform that scripts/headless.sh started.
#include "app/Startup.h"
#include "browser/SimpleHandler.h"
#include "platform/engine/Browser.h"
#include "platform/engine/Engine.h"
#include "platform/skin/WindowImplBase.h"
#include "ui/CDuiFormGame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace wt {

inline QString DemoUrl(const QString& path = {})
{
    return qEnvironmentVariable("VANTOR_DEMO_URL", QStringLiteral("http://127.0.0.1:8512")) + path;
}

// The Vantor.ini beside the test executable; an empty text removes it.
inline void WriteIni(const QByteArray& content)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Vantor.ini");
    QFile::remove(path);
    if (content.isEmpty())
        return;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

// An executable shell script in dir, standing in for a desktop command; returns its path.
inline QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The user's browser, standing in: it writes down each address it is given. xdg-open hands
// addresses to $BROWSER when no desktop is running.
class UserBrowser final
{
public:
    UserBrowser()
    {
        m_record = m_dir.filePath(QStringLiteral("opened.txt"));
        qputenv(
            "BROWSER",
            WriteScript(m_dir, QStringLiteral("browser"), "echo \"$1\" >> " + m_record.toUtf8()).toUtf8());
    }
    QStringList Opened() const
    {
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_record;
};

// An answer the engine gives to a callback, waited for up to 5 s in an event loop of its own.
// Not QTest::qWaitFor: that one sleeps 10 ms between passes, and while a movie plays, the engine's
// work queued on this thread then falls ever further behind the frames it composes (answers came
// 5 s late in the sanitized build). The answer may come after the wait gave up: it is shared, so
// it never lands in a finished stack frame.
template <typename T> class Answer final : public std::enable_shared_from_this<Answer<T>>
{
public:
    auto Callback()
    {
        return [self = this->shared_from_this()](const T& value) {
            self->m_value = value;
            if (self->m_loop)
                self->m_loop->quit();
        };
    }

    T Await()
    {
        if (!m_value) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
        }
        return m_value.value_or(T());
    }

private:
    std::optional<T> m_value;
    QEventLoop* m_loop = nullptr;
};

// The page text of a browser view, read through the engine.
inline QString PageText(QWidget* view)
{
    auto* webView = qobject_cast<QWebEngineView*>(view);
    if (!webView)
        return {};
    auto answer = std::make_shared<Answer<QString>>();
    webView->page()->toPlainText(answer->Callback());
    return answer->Await();
}

inline QVariant RunJs(QWidget* view, const QString& script)
{
    auto* webView = qobject_cast<QWebEngineView*>(view);
    auto answer = std::make_shared<Answer<QVariant>>();
    webView->page()->runJavaScript(script, answer->Callback());
    return answer->Await();
}

// The view of a handler's browser, or null while it has none.
inline QWidget* View(const std::shared_ptr<SimpleHandler>& handler)
{
    const auto browser = handler->GetBrowser();
    return browser ? browser->GetWindowHandle() : nullptr;
}

// A browser of a handler of its own on address, in a host window of its own (700 x 420) that
// host then holds; null when the browser wasn't made, or was reported made before CreateBrowser
// returned (the engine reports it later, never inside CreateBrowser).
inline std::shared_ptr<engine::Browser>
OpenBrowser(std::unique_ptr<QWidget>& host, std::shared_ptr<SimpleHandler>& handler, const QString& address)
{
    host = std::make_unique<QWidget>();
    host->resize(700, 420);
    host->show();
    handler = std::make_shared<SimpleHandler>();
    if (!engine::CreateBrowser(host.get(), QRect(0, 0, 688, 398), handler, address) || handler->GetBrowser())
        return nullptr;
    (void)QTest::qWaitFor([&] { return handler->GetBrowser() != nullptr; }, 5000);
    return handler->GetBrowser();
}

inline QWidget* View(const CDuiFormGame& game)
{
    return View(game.Handler());
}

// Runs a desktop command and waits for it; its exit code.
inline int Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return p.exitCode();
}

// A real click through XTest at a point of the screen, as a player's.
inline void Click(const QPoint& global, int button = 1)
{
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QString::number(button)});
}

// A real click on the centre of a page's element, found by its id.
inline void ClickElement(QWidget* view, const QString& id)
{
    const QVariantMap box =
        RunJs(view, QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                                   "return {x:r.left+r.width/2,y:r.top+r.height/2};})()")
                        .arg(id))
            .toMap();
    QVERIFY2(!box.isEmpty(), qPrintable(id));
    Click(view->mapToGlobal(QPoint(box.value("x").toInt(), box.value("y").toInt())));
}

// A click on a window's named button, without the mouse.
inline void ClickControl(WindowImplBase& wnd, const char* name)
{
    auto* button = qobject_cast<QAbstractButton*>(wnd.FindControl(QString::fromLatin1(name)));
    QVERIFY2(button, name);
    button->click();
}

template <typename Test> int Main(int argc, char** argv)
{
    if (const int code = BeforeApplication(argc, argv); code >= 0)
        return code;
    QApplication app(argc, argv);
    engine::Settings settings; // pages keep their storage for the test's run only
    settings.locale = QStringLiteral("zh-CN");
    StartEngine(settings, QStringLiteral(VANTOR_SKIN_DIR));
    WriteIni({});
    int result;
    {
        Test test;
        result = QTest::qExec(&test, argc, argv);
    }
    WriteIni({});
    engine::Shutdown();
    return result;
}

} // namespace wt

#define VANTOR_WINDOW_TEST_MAIN(Test)                                                                        \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        return wt::Main<Test>(argc, argv);                                                                   \
    }
