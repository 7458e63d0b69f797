#pragma once

#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>

namespace engine {

class Browser;
class BrowserClient;

// Where a pop-up that a page asks for goes: into the program, with the client of its browser;
// nowhere (refused); or, with neither, to OnNewWindow as any new window.
struct PopupAnswer
{
    std::shared_ptr<BrowserClient> client;
    bool refused = false;
};

// What the engine tells the client of a browser. Every call arrives on the main thread, after the
// engine has done its own part; a browser is reported created (OnAfterCreated) only after
// CreateBrowser has returned.
class BrowserClient
{
public:
    virtual ~BrowserClient() = default;

    virtual void OnAfterCreated(Browser& browser) = 0;
    // The browser's view is being destroyed; the browser can't show anything any more.
    virtual void OnBeforeClose(Browser& browser) = 0;
    // Every navigation of every frame, redirects included. Return true to cancel it.
    virtual bool OnBeforeBrowse(Browser& browser, const QUrl& url, bool isMainFrame, bool isRedirect) = 0;
    // A load of the main frame failed: errorCode is the engine's negative network error number
    // (-3 for an aborted load), errorText its name. The page tries the address again by itself in
    // retryInMs, or never when it is negative.
    virtual void OnLoadError(Browser& browser, int errorCode, const QString& errorText, const QUrl& failedUrl,
                             int retryInMs) = 0;
    virtual void OnTitleChange(Browser& browser, const QString& title) = 0;
    // A window the page opened on the player's click (a link to "_blank", window.open, a movie's
    // navigateToURL), at its first address. Nothing opens by default.
    virtual void OnNewWindow(Browser& browser, const QUrl& url)
    {
        (void)browser;
        (void)url;
    }
    // A page asks for a pop-up on the player's click: window.open with window features, as a
    // platform's log-in and pay windows are opened. A client keeps it in the program: the engine
    // makes its browser on the opener's profile, with the opener as its window.opener, and reports
    // it to that client (OnAfterCreated, before this call's caller returns), which gives it a place
    // with Browser::ShowIn. New windows by default.
    virtual PopupAnswer OnPopup(Browser& opener)
    {
        (void)opener;
        return {};
    }
    // The page asks for the size of its window's page area (a pop-up's window features, resizeTo).
    virtual void OnSizeRequest(Browser& browser, const QSize& size)
    {
        (void)browser;
        (void)size;
    }
    // The page called window.close(), which the engine allows only to windows that pages opened.
    virtual void OnCloseRequest(Browser& browser) { (void)browser; }
    // Whether the browser's host window can show its page full screen at all.
    virtual bool CanGoFullScreen() const { return false; }
    // The page asks to enter (on) or leave its full screen. Return true to go along; the host
    // window then shows the browser full screen, or stops. Refused by default.
    virtual bool OnFullScreenRequest(Browser& browser, bool on)
    {
        (void)browser;
        (void)on;
        return false;
    }
};

} // namespace engine
