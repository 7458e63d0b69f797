#include "ui/popups/Popups.h"

#include "browser/SimpleHandler.h"
#include "platform/engine/Browser.h"
#include "platform/engine/Problems.h"
#include "settings/Settings.h"
#include "ui/AppMessages.h"
#include "ui/popups/PopupWindow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

Popups::Popups(WindowImplBase& owner, std::shared_ptr<SimpleHandler> handler)
    : m_owner(owner), m_handler(std::move(handler))
{
    m_handler->SetPopupOpener([this](engine::Browser& opener) { return Open(opener); });
}

Popups::~Popups()
{
    m_handler->SetPopupOpener(nullptr); // the handler may outlive the window
    // Each window goes with its browser; none tells this object any more.
    m_windows.clear();
}

engine::PopupAnswer Popups::Open(engine::Browser& opener)
{
    if (!settings::PopupsInClient())
        return {};
    QWidget* owner = m_owner.GetHWND();
    if (!owner)
        return {nullptr, true};
    if (static_cast<int>(m_windows.size()) >= kMostOpen) {
        engine::NoteProblem(QStringLiteral("a pop-up was refused: %1 are open").arg(kMostOpen));
        return {nullptr, true};
    }
    // Its own pop-ups count here too.
    auto window = std::make_unique<PopupWindow>(
        m_handler, [this](engine::Browser& popupOpener) { return Open(popupOpener); },
        [this](PopupWindow& closed) { Remove(&closed); });
    if (!window->CreateFor(owner)) {
        engine::NoteProblem(
            QStringLiteral("a pop-up went to the user's browser: %1").arg(window->LastError()));
        return {};
    }
    FollowOwner();
    // A full-screen game leaves full screen first: nothing may open behind it.
    PostMessage(owner, new QEvent(WM_EXIT_FULL_SCREEN));
    // Shown once the page has said its size (the engine does so right after this call), centred
    // on the window whose page opened it.
    PopupWindow* popup = window.get();
    QWidget* openerView = opener.GetWindowHandle();
    QPointer<QWidget> openerWindow = openerView ? openerView->window() : owner;
    QTimer::singleShot(0, popup->GetHWND(), [this, popup, openerWindow] {
        if (!m_hiddenWithOwner)
            popup->ShowCentredOn(openerWindow ? openerWindow->frameGeometry() : QRect());
    });
    m_windows.push_back(std::move(window));
    return {popup->Client()};
}

void Popups::CloseAll()
{
    for (const auto& window : m_windows)
        window->CloseLater();
}

std::vector<PopupWindow*> Popups::Windows() const
{
    std::vector<PopupWindow*> windows;
    for (const auto& window : m_windows) {
        if (window->GetHWND())
            windows.push_back(window.get());
    }
    return windows;
}

void Popups::FollowOwner()
{
    QWidget* owner = m_owner.GetHWND();
    if (owner == m_followed)
        return;
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = owner;
    owner->installEventFilter(this);
}

bool Popups::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_followed)
        return false;
    switch (event->type()) {
    case QEvent::Hide:
        HideAll();
        break;
    case QEvent::Show:
        ShowAll();
        break;
    case QEvent::WindowStateChange:
        if (m_followed->isMinimized())
            HideAll();
        else if (m_followed->isVisible())
            ShowAll();
        break;
    default:
        break;
    }
    return false;
}

void Popups::HideAll()
{
    for (const auto& window : m_windows) {
        if (QWidget* host = window->GetHWND(); host && host->isVisible()) {
            window->ShowWindow(false);
            m_hiddenWithOwner = true;
        }
    }
}

void Popups::ShowAll()
{
    // Back with their window, and above it again: a window that went full screen was raised.
    const bool show = std::exchange(m_hiddenWithOwner, false);
    for (const auto& window : m_windows) {
        QWidget* host = window->GetHWND();
        if (!host)
            continue;
        if (show)
            window->ShowWindow(true, false);
        if (host->isVisible())
            host->raise();
    }
}

void Popups::Remove(PopupWindow* window)
{
    // After the window's last event.
    QTimer::singleShot(0, this, [this, window] {
        const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                     [window](const auto& held) { return held.get() == window; });
        if (it != m_windows.end())
            m_windows.erase(it);
    });
}
