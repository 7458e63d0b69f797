#pragma once

#include "platform/engine/NewWindows.h"
#include "platform/engine/PageDialogs.h"

#include <QWebEnginePage>

namespace engine {

class Browser;
class BrowserClient;
class FreshReload;
class LoadRetry;

// The one place of a browser's navigation policy: what a page may navigate to, and every
// navigation goes to the client. What a page may reach besides navigations is the profile's
// request interceptor's. The page's parts each have their own place: its dialogs (PageDialogs), the
// windows it opens (NewWindows), the retry of a failed load (LoadRetry) and the recovery from a
// crashed renderer (CrashRecovery). Permission requests are refused.
class Page final : public QWebEnginePage
{
    Q_OBJECT

public:
    // makePopup makes the browsers of the pop-ups that the client keeps in the program.
    Page(QWebEngineProfile* profile, Browser& browser, BrowserClient& client, PopupMaker makePopup);

    // Shows a page text of our own (error or crash page) under an address. Its load is not a
    // navigation of the site and is not reported to the client.
    void ShowOwnPage(const QString& html, const QUrl& address);

    // Loads the page again (bypassCache: every resource from the network, including what the page
    // and its movies load later, until the next navigation). On an error page of ours, loads the
    // address that failed.
    void Reload(bool bypassCache);

    // Makes this the page of a pop-up that opener opened. Until it has an address of its own, what
    // it may navigate to is decided as for its opener's address, as its document's origin is the
    // opener's; and the program loads nothing into it without that check.
    void BecomePopupOf(const QWebEnginePage& opener);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

private:
    bool MayNavigate(const QUrl& url, NavigationType type, bool isMainFrame);
    void RefusePermissions();
    void OnLoadingChanged(const class QWebEngineLoadingInfo& info);

    Browser& m_browser;
    BrowserClient& m_client;
    FreshReload* m_fresh; // asks past the cache while a Ctrl+F5 load's page shows
    PageDialogs m_dialogs;
    NewWindows m_newWindows;
    LoadRetry* m_retry;
    bool m_ownPagePending = false;
    bool m_showingOwnPage = false;
    QUrl m_ownPageAddress; // the address our page shows under
    QUrl m_mainNavigation; // the address the main frame is on its way to
    bool m_popup = false;
    QUrl m_openerAddress; // a pop-up's opener's address when it opened
    QString m_lastTitle;
};

} // namespace engine
