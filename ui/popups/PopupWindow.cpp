/*
 * A skinned pop-up window (FormPopup.xml) that hosts one engine browser below its caption.
 * PopupClient is shared with the engine and passes the browser's events to the window while the
 * window lives. The window's destructor calls Forget, so later events find no window and do
 * nothing. Navigation, new windows and load errors go to the rules client, except a first
 * main-frame address refused as blocked by client, which closes the pop-up. Closing waits for the
 * event loop, and OnFinalMessage calls the closed callback at most once.
 */
#include "ui/popups/PopupWindow.h"

#include "platform/desktop/Screen.h"
#include "platform/engine/Browser.h"
#include "platform/skin/PaintManager.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

// The page sits below the caption, with a border on the left, right and bottom. The window is the
// page plus 2 * kBorder wide and plus kCaptionHeight + kBorder high, so an 800x600 page gives
// 802x631.
constexpr int kCaptionHeight = 30;
constexpr int kBorder = 1;
constexpr int kErrBlockedByClient = -20;

} // namespace

// What the engine tells of the pop-up's browser. The window may go before the browser's last
// word: it then hears nothing more.
class PopupClient final : public engine::BrowserClient
{
public:
    PopupClient(PopupWindow& window, std::shared_ptr<engine::BrowserClient> rules,
                std::function<engine::PopupAnswer(engine::Browser&)> openPopup)
        : m_window(&window), m_rules(std::move(rules)), m_openPopup(std::move(openPopup))
    {
    }

    void Forget() { m_window = nullptr; }
    std::shared_ptr<engine::Browser> Browser() const { return m_browser; }

    void OnAfterCreated(engine::Browser& browser) override
    {
        // Holds the browser through shared_from_this until OnBeforeClose, so GetBrowser and LayOut
        // can reach it.
        m_browser = browser.shared_from_this();
        if (m_window)
            m_window->Adopt(browser);
    }
    void OnBeforeClose(engine::Browser&) override
    {
        // The browser is let go before the window's close is queued, so nothing later lays out a
        // closing view.
        m_browser.reset();
        if (m_window)
            m_window->CloseLater();
    }
    bool OnBeforeBrowse(engine::Browser& browser, const QUrl& url, bool isMainFrame, bool isRedirect) override
    {
        const bool cancel = m_rules->OnBeforeBrowse(browser, url, isMainFrame, isRedirect);
        // Only allowed main-frame navigations count. After the first one, even a blocked error
        // goes to the rules.
        if (isMainFrame && !cancel)
            m_navigated = true;
        return cancel;
    }
    void OnLoadError(engine::Browser& browser, int errorCode, const QString& errorText, const QUrl& failedUrl,
                     int retryInMs) override
    {
        // A pop-up whose first address the rules refuse (a local file, a desktop program's scheme,
        // the player's own network from a public page) shows nothing: it goes.
        if (!m_navigated && errorCode == kErrBlockedByClient) {
            if (m_window)
                m_window->CloseLater();
            return;
        }
        m_rules->OnLoadError(browser, errorCode, errorText, failedUrl, retryInMs);
    }
    void OnTitleChange(engine::Browser&, const QString& title) override
    {
        if (m_window)
            m_window->SetTitle(title);
    }
    void OnNewWindow(engine::Browser& browser, const QUrl& url) override
    {
        m_rules->OnNewWindow(browser, url);
    }
    engine::PopupAnswer OnPopup(engine::Browser& opener) override
    {
        // Without a callback, the default answer is returned.
        return m_openPopup ? m_openPopup(opener) : engine::PopupAnswer{};
    }
    void OnSizeRequest(engine::Browser&, const QSize& size) override
    {
        if (m_window)
            m_window->SetPageSize(size);
    }
    void OnCloseRequest(engine::Browser&) override
    {
        if (m_window)
            m_window->CloseLater();
    }

private:
    PopupWindow* m_window;
    const std::shared_ptr<engine::BrowserClient> m_rules;
    const std::function<engine::PopupAnswer(engine::Browser&)> m_openPopup;
    std::shared_ptr<engine::Browser> m_browser;
    bool m_navigated = false; // the main frame has gone to an address the rules let it
};

PopupWindow::PopupWindow(std::shared_ptr<engine::BrowserClient> rules,
                         std::function<engine::PopupAnswer(engine::Browser&)> openPopup,
                         std::function<void(PopupWindow&)> closed)
    : CXMLWnd(QStringLiteral("FormPopup.xml")),
      m_client(std::make_shared<PopupClient>(*this, std::move(rules), std::move(openPopup))),
      m_closed(std::move(closed))
{
}

PopupWindow::~PopupWindow()
{
    // Clears the window pointer first, so events that arrive later do nothing. m_closed is cleared
    // too, so a window destroyed before its final message never calls it.
    m_client->Forget();
    m_closed = nullptr;
}

QString PopupWindow::GetSkinFolder() const
{
    // The lambda runs once per process, the first time any pop-up asks for its skin folder.
    static const bool registered = [] {
        Q_INIT_RESOURCE(popups); // a static library's resources are registered by hand
        return true;
    }();
    (void)registered;
    // A skin made before pop-ups had a frame of their own gets the program's.
    if (QFile::exists(CPaintManagerUI::GetResourcePath() + GetSkinFile()))
        return {};
    return QStringLiteral(":/popups/");
}

bool PopupWindow::CreateFor(QWidget* owner)
{
    return Create(owner, QString(), WS_EX_TOOLWINDOW);
}

std::shared_ptr<engine::BrowserClient> PopupWindow::Client() const
{
    return m_client;
}

std::shared_ptr<engine::Browser> PopupWindow::GetBrowser() const
{
    return m_client->Browser();
}

void PopupWindow::Adopt(engine::Browser& browser)
{
    // Places the view at the caption's bottom-left corner, with the size last stored by
    // SetPageSize.
    if (QWidget* host = GetHWND())
        browser.ShowIn(host, QRect(QPoint(kBorder, kCaptionHeight), m_pageSize));
}

void PopupWindow::SetPageSize(const QSize& size)
{
    // An empty size is ignored, and the last good size stays.
    if (size.isEmpty())
        return;
    m_pageSize = size;
    QWidget* host = GetHWND();
    if (!host)
        return;
    // Never larger than the screen's work area, wherever the page would have it.
    const QRect work = desktop::WorkArea();
    // Each side is clamped separately: a 2000x600 page on a 1920-wide work area gives a 1920x631
    // window.
    host->resize(qMin(size.width() + 2 * kBorder, work.width()),
                 qMin(size.height() + kCaptionHeight + kBorder, work.height()));
}

void PopupWindow::SetTitle(const QString& title)
{
    if (QWidget* host = GetHWND())
        host->setWindowTitle(title);
    if (auto* label = qobject_cast<QLabel*>(FindControl(QStringLiteral("title"))))
        label->setText(title);
}

void PopupWindow::ShowCentredOn(const QRect& around)
{
    QWidget* host = GetHWND();
    if (!host)
        return;
    // Applies the stored size again first, so the centring below uses the window's current size.
    SetPageSize(m_pageSize);
    const QRect work = desktop::WorkArea();
    QRect frame(QPoint(0, 0), host->size());
    frame.moveCenter(around.isValid() ? around.center() : work.center());
    // QRect's right edge is inclusive, hence the + 1. On a work area from 0 to 1919, an 802-wide
    // frame centred at 1900 would start at 1499, and is clamped to 1118.
    frame.moveLeft(qBound(work.left(), frame.left(), work.right() + 1 - frame.width()));
    frame.moveTop(qBound(work.top(), frame.top(), work.bottom() + 1 - frame.height()));
    host->move(frame.topLeft());
    ShowWindow(true, true);
}

void PopupWindow::CloseLater()
{
    // Deferred to the event loop, so the engine's callback returns before the window goes. The
    // host is the timer's context, so the call is dropped if the host goes first.
    if (QWidget* host = GetHWND())
        QTimer::singleShot(0, host, [this] { Close(); });
}

bool PopupWindow::HandleMessage(QEvent* event)
{
    // The base class handles the event first, so LayOut sees the new size after a resize.
    const bool result = CXMLWnd::HandleMessage(event);
    if (event->type() == QEvent::Resize)
        LayOut();
    return result;
}

void PopupWindow::LayOut()
{
    QWidget* host = GetHWND();
    if (!host)
        return;
    // The caption background spans the full width at the caption's height.
    if (QWidget* top = FindControl(QStringLiteral("topBg")))
        top->setGeometry(0, 0, host->width(), kCaptionHeight);
    if (const auto browser = m_client->Browser()) {
        if (QWidget* view = browser->GetWindowHandle())
            view->setGeometry(kBorder, kCaptionHeight, host->width() - 2 * kBorder,
                              host->height() - kCaptionHeight - kBorder);
    }
}

void PopupWindow::OnFinalMessage()
{
    // exchange clears the callback before calling it, so it runs once even if the final message
    // comes twice.
    if (const auto closed = std::exchange(m_closed, nullptr))
        closed(*this);
}
