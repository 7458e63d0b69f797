#pragma once

#include "platform/engine/BrowserClient.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class PopupWindow;
class SimpleHandler;
class WindowImplBase;

// The pop-ups that the pages of one window open (the game window's, the login page's): log-in
// and pay windows that stay in the program with their opener, a few at a time. They go with their
// window: hidden with it (the boss key, a minimised game), back with it, closed when it closes. A
// full-screen game leaves full screen for them first, so none opens behind it. With
// Config/PopupsInClient=0 they go to the user's browser as new windows.
class Popups final : public QObject
{
public:
    // Serves the pop-ups of handler's pages, which open above owner's window.
    Popups(WindowImplBase& owner, std::shared_ptr<SimpleHandler> handler);
    ~Popups() override;

    // Where a pop-up that opener's page asks for goes.
    engine::PopupAnswer Open(engine::Browser& opener);
    void CloseAll();

    // For tests: the windows open now, the oldest first.
    std::vector<PopupWindow*> Windows() const;

    static constexpr int kMostOpen = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowOwner();
    void HideAll();
    void ShowAll();
    void Remove(PopupWindow* window);

    WindowImplBase& m_owner;
    const std::shared_ptr<SimpleHandler> m_handler;
    QPointer<QWidget> m_followed; // the owner's window that the filter is on
    std::vector<std::unique_ptr<PopupWindow>> m_windows;
    bool m_hiddenWithOwner = false;
};
