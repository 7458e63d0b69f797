#include "ui/LoginWarmUp.h"

#include "platform/engine/Browser.h"
#include "platform/flash/EmulatorWarmUp.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace {
constexpr qint64 kAskAgainMs = 2000; // a login page that has loaded anew since is warmed again
} // namespace

LoginWarmUp::LoginWarmUp(QWidget& window, BrowserOf browser)
    : QObject(&window), m_window(window), m_browser(std::move(browser))
{
    // The page's view takes the input in a child of its own, which comes and goes with the page.
    qApp->installEventFilter(this);
}

int LoginWarmUp::TakeRendererKeepMs()
{
    return std::exchange(m_warmed, false) ? kKeepForGameMs : 0;
}

bool LoginWarmUp::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &m_window &&
        (!m_lastWarmUp.isValid() || m_lastWarmUp.hasExpired(kAskAgainMs))) {
        if (const auto browser = m_browser()) {
            flash::WarmUpEmulator(*browser);
            m_warmed = true;
            m_lastWarmUp.start();
        }
    }
    return QObject::eventFilter(watched, event);
}
