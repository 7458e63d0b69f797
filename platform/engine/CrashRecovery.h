#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;

namespace engine {

// A page whose renderer crashed is loaded again once, by itself. One that crashes again soon after
// shows the crash page instead, which lets the player decide.
class CrashRecovery final : public QObject
{
    Q_OBJECT

public:
    // showOwnPage shows a page text of ours under an address.
    CrashRecovery(QWebEnginePage& page,
                  std::function<void(const QString& html, const QUrl& address)> showOwnPage);

private:
    void OnRenderProcessTerminated(int status);

    QWebEnginePage& m_page;
    std::function<void(const QString&, const QUrl&)> m_showOwnPage;
    QElapsedTimer m_sinceReload;
};

} // namespace engine
