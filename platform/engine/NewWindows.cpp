#include "platform/engine/NewWindows.h"

#include "platform/engine/PageDialogs.h"

#include <QTimer>
#include <QWebEnginePage>

namespace engine {
namespace {

// New windows a page may open within this time; more are refused until it has passed.
constexpr int kWindowsPerWindow = 5;
constexpr qint64 kWindowBoundMs = 10'000;

// The page of a window that a page opened: it takes the window's first navigation, hands its address
// on and goes. The opener never sees a document of it.
class NewWindowCatcher final : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile* profile, QObject* parent, std::function<void(const QUrl&)> opened)
        : QWebEnginePage(profile, parent), m_opened(std::move(opened))
    {
        // A window that never navigates goes too.
        QTimer::singleShot(kNewWindowLifeMs, this, &QObject::deleteLater);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && m_opened) {
            std::exchange(m_opened, {})(url);
            deleteLater();
        }
        return false;
    }

private:
    static constexpr int kNewWindowLifeMs = 10'000;
    std::function<void(const QUrl&)> m_opened;
};

} // namespace

NewWindows::NewWindows(QWebEnginePage& opener, std::function<void(const QUrl&)> opened)
    : m_opener(opener), m_opened(std::move(opened)), m_bound(kWindowsPerWindow, kWindowBoundMs)
{
}

QWebEnginePage* NewWindows::Create()
{
    if (!VisibleWindowOf(m_opener) || !m_bound.Pass())
        return nullptr;
    return new NewWindowCatcher(m_opener.profile(), &m_opener, m_opened);
}

} // namespace engine
