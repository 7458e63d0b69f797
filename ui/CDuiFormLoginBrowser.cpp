/*
 * Puts the login page's pop-up over the login window and drives the one login browser that
 * g_pLoginHandler holds. InitWindow creates that browser at the configured login address, in a
 * view the size of kBrowserArea, and attaches refresh keys, the warm-up and the page's pop-ups.
 * MoveTo keeps the pop-up on the owner's browser area as the owner moves. Discard frees the page
 * and the native window while the game runs, and LoadUrl brings them back.
 */
#include "ui/CDuiFormLoginBrowser.h"

#include "browser/SimpleHandler.h"
#include "platform/engine/Browser.h"
#include "settings/Settings.h"
#include "ui/LoginWarmUp.h"
#include "ui/RefreshKeys.h"
#include "ui/popups/Popups.h"

#include <QWidget>

CDuiFormLoginBrowser::CDuiFormLoginBrowser(const QString& skinFile) : CXMLWnd(skinFile) {}

CDuiFormLoginBrowser::~CDuiFormLoginBrowser() = default;

bool CDuiFormLoginBrowser::CreateAt(QWidget* owner, const QRect& ownerRect)
{
    if (!Create(owner, QStringLiteral("LoginBrowser"), WS_VISIBLE))
        return false;
    // The first place is the owner's top-left plus kCreateOffset: an owner at (100, 50) puts the
    // pop-up at (586, 240).
    GetHWND()->move(ownerRect.topLeft() + kCreateOffset);
    return true;
}

void CDuiFormLoginBrowser::MoveTo(int x, int y)
{
    if (QWidget* wnd = GetHWND())
        wnd->move(x + kBrowserArea.x(), y + kBrowserArea.y());
}

bool CDuiFormLoginBrowser::LoadUrl(const QString& address, std::function<void()> whenLoaded)
{
    const auto browser = g_pLoginHandler->GetBrowser();
    // When there is no browser, whenLoaded never runs, so the caller has to show its windows
    // itself, as ShowLogin does.
    if (!browser)
        return false;
    browser->LoadURL(address, std::move(whenLoaded));
    return true;
}

void CDuiFormLoginBrowser::Discard(std::function<void()> whenDiscarded)
{
    if (m_popups)
        m_popups->CloseAll();
    if (const auto browser = g_pLoginHandler->GetBrowser())
        browser->Discard(m_warmUp ? m_warmUp->TakeRendererKeepMs() : 0,
                         [this, whenDiscarded = std::move(whenDiscarded)] {
                             // The native window goes before whenDiscarded runs.
                             ReleaseNativeWindow();
                             if (whenDiscarded)
                                 whenDiscarded();
                         });
}

void CDuiFormLoginBrowser::InitWindow()
{
    m_strLoginUrl = settings::GameLoginUrl();
    engine::BrowserSettings browserSettings;
    browserSettings.fileAccessFromFileUrls = true;
    browserSettings.localStorage = true;
    engine::CreateBrowser(GetHWND(), QRect(QPoint(0, 0), kBrowserArea.size()), g_pLoginHandler, m_strLoginUrl,
                          browserSettings);
    m_refreshKeys = std::make_unique<RefreshKeys>(*GetHWND(), [] { return g_pLoginHandler->GetBrowser(); });
    m_warmUp = new LoginWarmUp(*GetHWND(), [] { return g_pLoginHandler->GetBrowser(); });
    m_popups = std::make_unique<Popups>(*this, g_pLoginHandler);
}
