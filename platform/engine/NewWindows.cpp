#include "platform/engine/NewWindows.h"

#include "platform/engine/BrowserClient.h"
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

NewWindows::NewWindows(QWebEnginePage& opener, Browser& browser, BrowserClient& client, PopupMaker makePopup)
    : m_opener(opener), m_browser(browser), m_client(client), m_makePopup(std::move(makePopup)),
      m_bound(kWindowsPerWindow, kWindowBoundMs)
{
}

QWebEnginePage* NewWindows::Create(QWebEnginePage::WebWindowType type)
{
    if (!VisibleWindowOf(m_opener) || !m_bound.Pass())
        return nullptr;
    if (type == QWebEnginePage::WebDialog) {
        PopupAnswer answer = m_client.OnPopup(m_browser);
        if (answer.refused)
            return nullptr;
        if (answer.client)
            return m_makePopup(std::move(answer.client));
    }
    return new NewWindowCatcher(m_opener.profile(), &m_opener,
                                [this](const QUrl& url) { m_client.OnNewWindow(m_browser, url); });
}

} // namespace engine
