#include "platform/engine/CrashRecovery.h"

#include <QFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace engine {
namespace {

// A renderer that crashes again this soon after the automatic reload is not reloaded again.
constexpr qint64 kCrashReloadWindowMs = 30'000;

QString CrashPage(const QUrl& address)
{
    QFile file(QStringLiteral(":/engine/crashpage.html"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll())
        .replace(QStringLiteral("{{URL}}"), address.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

// The engine gives the renderer that replaces a crashed one none of the profile's scripts (the
// Flash emulator's loader and plug-in among them): the page would load again without Flash. The
// page's own scripts reach every renderer its frames are made in, so they go there, once.
void GiveProfileScriptsToPage(QWebEnginePage& page)
{
    for (const QWebEngineScript& script : page.profile()->scripts()->toList())
        if (page.scripts().find(script.name()).isEmpty())
            page.scripts().insert(script);
}

} // namespace

CrashRecovery::CrashRecovery(QWebEnginePage& page,
                             std::function<void(const QString&, const QUrl&)> showOwnPage)
    : QObject(&page), m_page(page), m_showOwnPage(std::move(showOwnPage))
{
    connect(
        &page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status) { OnRenderProcessTerminated(status); });
}

void CrashRecovery::OnRenderProcessTerminated(int status)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    GiveProfileScriptsToPage(m_page);
    const QUrl address = m_page.url();
    const bool crashedSoonAfterReload =
        m_sinceReload.isValid() && m_sinceReload.elapsed() < kCrashReloadWindowMs;
    QTimer::singleShot(0, this, [this, address, crashedSoonAfterReload] {
        if (crashedSoonAfterReload) {
            m_showOwnPage(CrashPage(address), address);
            return;
        }
        m_sinceReload.start();
        m_page.load(address);
    });
}

} // namespace engine
