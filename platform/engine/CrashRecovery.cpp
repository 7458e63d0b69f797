#include "platform/engine/CrashRecovery.h"

#include <QFile>
#include <QTimer>
#include <QWebEnginePage>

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
