/*
 * Hides a window to the notification area and brings it back on a global hot key or a tray click.
 * Register turns a fixed name into a hot-key id, and Unregister drops it. Toggle chooses by the
 * window's visibility, and m_hidden records the outcome. The tray object is built on first use,
 * and its icon and menu post events to the window.
 */
#include "ui/BossKey.h"

#include "platform/desktop/GlobalHotKeys.h"
#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/skin/WindowImplBase.h"
#include "ui/AppMessages.h"
#include "ui/ClearCacheEntry.h"
#include "ui/OtherClients.h"

#include <QWidget>

BossKey::BossKey(WindowImplBase& window) : m_window(window) {}

BossKey::~BossKey() = default;

void BossKey::Register(desktop::GlobalHotKeys& keys, std::optional<QKeyCombination> key, bool quietWhenHeld)
{
    // With no key configured, nothing is registered.
    if (!key)
        return;
    m_hotKeyId = desktop::GlobalHotKeys::IdForName(QStringLiteral("VantorHotKey_Boss"));
    keys.Register(m_hotKeyId, *key, quietWhenHeld);
}

void BossKey::Unregister(desktop::GlobalHotKeys* keys)
{
    if (m_hotKeyId != 0 && keys)
        keys->Unregister(m_hotKeyId);
    // The id is cleared even when keys is null, so a second call does nothing.
    m_hotKeyId = 0;
}

void BossKey::Toggle()
{
    QWidget* wnd = m_window.GetHWND();
    // A window that doesn't exist yet counts as hidden, so the key shows it.
    if (wnd && wnd->isVisible()) {
        m_hidden = true;
        HideToTray();
    } else {
        m_hidden = false;
        m_window.ShowWindow(true, true);
        RemoveTrayIcon();
    }
}

void BossKey::HideToTray()
{
    AddTrayIcon(OtherClients::TrayTip(), desktop::ProgramIcon());
    m_window.ShowWindow(false);
}

bool BossKey::AddTrayIcon(const QString& tip, const QIcon& icon)
{
    if (!m_tray) {
        // Posted, so the icon's own signal has returned before the window changes.
        m_tray = std::make_unique<desktop::TrayIcon>(
            [this](int mouseMessage) { PostMessage(m_window.GetHWND(), new TrayIconEvent(mouseMessage)); });
        ClearCacheEntry::AddTo(*m_tray);
        m_tray->AddMenuEntry(QStringLiteral("问题反馈"),
                             [this] { PostMessage(m_window.GetHWND(), new QEvent(WM_PROBLEM_REPORT)); });
    }
    // m_trayIcon holds whether Add succeeded; ShowTrayMessage and RemoveTrayIcon act only when it
    // does.
    m_trayIcon = m_tray->Add(tip, icon);
    return m_trayIcon;
}

bool BossKey::ShowTrayMessage(const QString& title, const QString& text)
{
    return m_trayIcon && m_tray && m_tray->ShowMessage(title, text);
}

bool BossKey::RemoveTrayIcon()
{
    if (!m_trayIcon || !m_tray)
        return false;
    return m_tray->Remove();
}

void BossKey::OnTrayIcon(int mouseMessage)
{
    // Any other mouse message leaves the window hidden.
    if (mouseMessage == desktop::TrayIcon::kLeftButtonUp ||
        mouseMessage == desktop::TrayIcon::kLeftButtonDoubleClick) {
        m_hidden = false;
        m_window.ShowWindow(true, true);
        RemoveTrayIcon();
    }
}

void BossKey::RemoveIcon()
{
    // Destroys the tray object with its menu, so the next AddTrayIcon builds it anew.
    m_tray.reset();
}
