#include "app/Check.h"
#include "app/Startup.h"
#include "browser/SimpleHandler.h"
#include "platform/accounts/AccountSlot.h"
#include "platform/crashes/CrashTrace.h"
#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/TerminationSignals.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameCache.h"
#include "platform/engine/Problems.h"
#include "platform/skin/PaintManager.h"
#include "platform/storage/Folders.h"
#include "settings/Settings.h"
#include "ui/CDuiFormLogin.h"
#include "ui/LastRunNotice.h"
#include "ui/OtherClients.h"
#include "ui/ProblemReport.h"

#include <QApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Empties the game's files on disk, every account slot's. A running client goes on: what it had
// open it keeps reading, and what it needs next it fetches again.
int ClearCache()
{
    QString failed;
    const qint64 freed = engine::GameCache::EmptyFolders(accounts::AccountSlot::AllCacheFolders(), &failed);
    if (freed < 0) {
        std::fprintf(stderr, "vantor: the cache in %s can't be emptied\n", qPrintable(failed));
        return 1;
    }
    std::printf("Vantor: the cache in %s is empty (%.1f MB freed)\n", qPrintable(storage::CacheFolder()),
                freed / 1048576.0);
    return 0;
}

// A problem report of this installation, where no game runs in this process.
int WriteReport()
{
    QString error;
    const QString path = ProblemReport::WriteNow(&error);
    if (path.isEmpty()) {
        std::fprintf(stderr, "vantor: no problem report written: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Vantor: problem report written to %s\n", qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Vantor %s\n%s\n", VANTOR_VERSION, qPrintable(engine::VersionText()));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--clear-cache") == 0)
        return ClearCache();
    if (argc >= 2 && std::strcmp(argv[1], "--check") == 0) {
        // The skin's forms are loaded as the windows load them, without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        return RunCheck(argc == 3 && std::strcmp(argv[2], "--online") == 0);
    }
    if (const int helperExitCode = BeforeApplication(argc, argv); helperExitCode >= 0)
        return helperExitCode;

    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--report") == 0)
        return WriteReport();

    // Each running client is an account slot of its own; an operator may allow fewer.
    const int maxInstances = settings::MaxInstances();
    const accounts::AccountSlot slot = accounts::AccountSlot::TakeLowestFree(
        maxInstances > 0 ? maxInstances : accounts::AccountSlot::kMostSlots);
    if (slot.Number() == 0) {
        std::fprintf(stderr, "vantor: %d client(s) run already (Config/MaxInstances=%d); %s\n", maxInstances,
                     maxInstances,
                     OtherClients::BringOneToFront() ? "the first is brought to the front" : "none answers");
        return 0;
    }
    OtherClients::Start(slot);
    // The pages' and the emulator's warnings and errors, as they come, for an operator who asks.
    if (settings::LogProblems() && QDir().mkpath(slot.CacheFolder()))
        engine::LogProblemsTo(slot.CacheFolder() + QStringLiteral("/vantor.log"));
    if (slot.Number() > 1)
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantor 微端") + slot.NameSuffix());
    desktop::OnTerminationSignal([] { PostQuitMessage(0); });

    // The pages and the socket bridge's connections both go through the application's proxy.
    if (const auto proxy = settings::Proxy())
        QNetworkProxy::setApplicationProxy(*proxy);

    engine::Settings engineSettings;
    engineSettings.locale = QStringLiteral("zh-CN");
    // Game saves (the pages' and movies' own storage) live in the player's data folder, as the
    // Flash Player kept its SharedObjects; the program writes nothing else.
    engineSettings.storageFolder = slot.DataFolder();
    engineSettings.keepCookies = settings::KeepLogin();
    // The game's files are kept apart from the saves, where the desktop expects a cache.
    engineSettings.cacheFolder = slot.CacheFolder();
    engineSettings.cacheBytes = settings::CacheBytes();
    // A further account takes the game's public files from the others' caches rather than the network.
    engineSettings.cacheSeedFolders = accounts::AccountSlot::AllCacheFolders();
    engineSettings.cacheSeedFolders.removeAll(slot.CacheFolder());
    StartEngine(engineSettings, CPaintManagerUI::GetInstancePath() + QStringLiteral("skin"),
                settings::FlashSockets());
    // How the last run of this slot ended, told once; this run's trace, after the engine has set up
    // its own signal handling.
    std::unique_ptr<LastRunNotice> lastRunNotice;
    if (const auto lastRun = crashes::TakeLastRun(slot.CacheFolder()))
        lastRunNotice = std::make_unique<LastRunNotice>(*lastRun);
    crashes::StartRun(slot.CacheFolder());
    engine::OnEachProblem([](const QString& line) { crashes::Note(line); });

    int exitCode = 0;
    {
        auto login = std::make_unique<CDuiFormLogin>(QStringLiteral("FormLogin.xml"));
        if (login->Create(nullptr, QString(), WS_VISIBLE | WS_EX_APPWINDOW)) {
            g_hWndLogin = login->GetHWND();
            OtherClients::SetLoginWindow(login->GetHWND());
            login->GetHWND()->setWindowIcon(desktop::ProgramIcon());
            login->ShowModal();
        } else {
            std::fprintf(stderr, "vantor: can't show the login window: %s\n", qPrintable(login->LastError()));
            exitCode = 1;
        }
    }
    // Every window and browser is gone now: the engine shuts down exactly once.
    lastRunNotice.reset();
    OtherClients::Stop();
    engine::Shutdown();
    crashes::EndRun();
    return exitCode;
}
