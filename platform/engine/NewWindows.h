#pragma once

#include "platform/engine/RateBound.h"

#include <QWebEnginePage>

#include <functional>
#include <memory>

namespace engine {

class Browser;
class BrowserClient;

// Makes the browser of a pop-up for its client; its page, or null when it got no place.
using PopupMaker = std::function<QWebEnginePage*(std::shared_ptr<BrowserClient>)>;

// The windows a page opens. The engine asks for one only on the player's click (pages may not open
// windows by themselves), and only a page the player can see gets one; a few in a short time, never
// a stream. A pop-up (a window.open with window features: a log-in or pay window) goes where the
// client says, into the program with its opener or out; any other new window is never shown: its
// first address goes to the client.
class NewWindows final
{
public:
    NewWindows(QWebEnginePage& opener, Browser& browser, BrowserClient& client, PopupMaker makePopup);

    // The page for the engine's new window, or null when none may open now.
    QWebEnginePage* Create(QWebEnginePage::WebWindowType type);

private:
    QWebEnginePage& m_opener;
    Browser& m_browser;
    BrowserClient& m_client;
    const PopupMaker m_makePopup;
    // Unlike dialogs a page is never silenced for good: the player's next clicks on "充值" still count.
    RateBound m_bound;
};

} // namespace engine
