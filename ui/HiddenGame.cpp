/*
 * Filters the window's state changes and tells the browser to show its page only while the window
 * isn't minimised; as the window's child, the filter is deleted with the window.
 */
#include "ui/HiddenGame.h"

#include "platform/engine/Browser.h"

#include <QEvent>
#include <QWidget>

HiddenGame::HiddenGame(QWidget& window, BrowserOf browser)
    : QObject(&window), m_window(window), m_browser(std::move(browser))
{
    window.installEventFilter(this);
}

bool HiddenGame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange) {
        if (const auto browser = m_browser())
            browser->SetPageShown(!m_window.isMinimized());
    }
    return QObject::eventFilter(watched, event);
}
