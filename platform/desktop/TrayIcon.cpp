/*
 * Shows the program's icon in the notification area. The QSystemTrayIcon is made on the first Add,
 * which connects its activated signal once and turns a click or double click into the two mouse
 * codes for the callback; other activations are not reported. The menu exists from construction
 * but is set on the icon only once it has an entry.
 */
#include "platform/desktop/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace desktop {

TrayIcon::TrayIcon(std::function<void(int)> onMouse)
    : m_onMouse(std::move(onMouse)), m_menu(std::make_unique<QMenu>())
{
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Add(const QString& tip, const QIcon& icon)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger)
                                 m_onMouse(kLeftButtonUp);
                             else if (reason == QSystemTrayIcon::DoubleClick)
                                 m_onMouse(kLeftButtonDoubleClick);
                         });
    }
    // An empty menu isn't set, so a right click opens nothing until AddMenuEntry adds an entry and
    // sets it.
    if (!m_menu->isEmpty())
        m_icon->setContextMenu(m_menu.get());
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip.left(127));
    m_icon->show();
    return true;
}

bool TrayIcon::Remove()
{
    // Remove only hides the icon; the next Add shows the same object again without connecting it
    // twice.
    if (!m_icon || !m_icon->isVisible())
        return false;
    m_icon->hide();
    return true;
}

bool TrayIcon::ShowMessage(const QString& title, const QString& text)
{
    if (!m_icon || !m_icon->isVisible())
        return false;
    m_icon->showMessage(title, text, QSystemTrayIcon::Information, 8000);
    return true;
}

void TrayIcon::AddMenuEntry(const QString& text, std::function<void()> onChosen)
{
    // Queued, so that the menu has closed before the entry's work starts.
    QObject::connect(m_menu->addAction(text), &QAction::triggered, m_menu.get(), std::move(onChosen),
                     Qt::QueuedConnection);
    // An icon already made gets the menu now; one made later gets it in Add.
    if (m_icon)
        m_icon->setContextMenu(m_menu.get());
}

} // namespace desktop
