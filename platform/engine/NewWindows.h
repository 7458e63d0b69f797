#pragma once

#include "platform/engine/RateBound.h"

#include <QUrl>

#include <functional>

class QWebEnginePage;

namespace engine {

// The windows a page opens. The game and the login page each live in their one window, so a new
// window is never shown: its first address goes to the client. The engine asks for one only on the
// player's click (pages may not open windows by themselves), and only a page the player can see
// gets one; a few in a short time, never a stream.
class NewWindows final
{
public:
    NewWindows(QWebEnginePage& opener, std::function<void(const QUrl&)> opened);

    // The page for the engine's new window, or null when none may open now.
    QWebEnginePage* Create();

private:
    QWebEnginePage& m_opener;
    std::function<void(const QUrl&)> m_opened;
    // Unlike dialogs a page is never silenced for good: the player's next clicks on "充值" still count.
    RateBound m_bound;
};

} // namespace engine
