#include "ui/PreloadBar.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameCache.h"
#include "platform/engine/PageLoads.h"
#include "platform/skin/WindowImplBase.h"
#include "platform/storage/Preloader.h"
#include "settings/Settings.h"

#include <QPointer>
#include <QProgressBar>

#include <cstdio>

namespace {

// What the preloaded files may take of the cache's bound: the rest is for what the pages load
// besides them, so that the preload never pushes out its own files.
constexpr qint64 kShareOfCache = 90; // percent

QString MegaBytes(qint64 bytes)
{
    return QString::number(bytes / 1048576.0, 'f', 1);
}

} // namespace

PreloadBar::PreloadBar(WindowImplBase& window)
{
    const QString list = settings::PreloadList();
    if (list.isEmpty())
        return;
    if (!engine::GameCache::OnDisk()) {
        std::fputs("vantor: preload: the game's files are kept in memory only, so nothing is fetched ahead\n",
                   stderr);
        return;
    }
    // A relative list address is the platform's own, beside the login page.
    const QUrl address = QUrl(settings::GameLoginUrl()).resolved(QUrl(list));
    m_preloader =
        std::make_unique<storage::Preloader>(engine::Profile(), address, engine::GameCache::PreloadRoom());
    QPointer<QProgressBar> bar =
        qobject_cast<QProgressBar*>(window.FindControl(QStringLiteral("preloadbar")));
    if (bar) {
        bar->hide();
        bar->setRange(0, 1000);
        bar->setTextVisible(true);
    }
    QObject::connect(m_preloader.get(), &storage::Preloader::Progress, m_preloader.get(),
                     [bar](qint64 done, qint64 total) {
                         if (!bar || total <= 0)
                             return;
                         const int permille = static_cast<int>(done * 1000 / total);
                         bar->setValue(permille);
                         bar->setFormat(QStringLiteral("资源预下载 %1%  %2 / %3 MB")
                                            .arg(permille / 10)
                                            .arg(MegaBytes(done), MegaBytes(total)));
                         bar->setVisible(done < total);
                     });
    QObject::connect(m_preloader.get(), &storage::Preloader::Finished, m_preloader.get(), [bar] {
        if (bar)
            bar->hide();
    });
    // The login page comes first: nothing of the preload starts before it has loaded.
    m_pagesLoading = true;
    UpdatePause();
    engine::WatchPageLoads([this](bool loading) {
        m_pagesLoading = loading;
        UpdatePause();
    });
    m_preloader->Start();
}

PreloadBar::~PreloadBar()
{
    if (m_preloader)
        engine::WatchPageLoads({});
}

void PreloadBar::SetGameRunning(bool running)
{
    m_gameRunning = running;
    UpdatePause();
}

void PreloadBar::UpdatePause()
{
    if (m_preloader)
        m_preloader->SetPaused(m_pagesLoading || m_gameRunning);
}
