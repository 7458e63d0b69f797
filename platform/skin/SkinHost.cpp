/*
 * Routes each event of the native window to its owner while one is attached. It also watches the
 * whole application's events so that key presses and mouse moves in its own child widgets reach
 * the owner. Detach ends both, and destruction tells an owner that is still attached.
 */
#include "platform/skin/SkinHost.h"

#include <QApplication>

SkinHost::SkinHost(SkinHostOwner* window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_window(window)
{
    qApp->installEventFilter(this);
}

SkinHost::~SkinHost()
{
    if (m_window)
        m_window->OnHostDestroyed();
}

void SkinHost::Detach()
{
    m_window = nullptr;
    qApp->removeEventFilter(this);
}

bool SkinHost::event(QEvent* event)
{
    return m_window ? m_window->HandleMessage(event) : QWidget::event(event);
}

bool SkinHost::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Only other widgets of this same top-level window count; returning false lets every event
    // still reach its own target.
    if (m_window && (type == QEvent::KeyPress || type == QEvent::MouseMove) && watched != this &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        m_window->ForwardChildInput(event);
    return false;
}

void SkinHost::ReleaseNativeWindow()
{
    if (!isVisible() && testAttribute(Qt::WA_WState_Created))
        destroy();
}
