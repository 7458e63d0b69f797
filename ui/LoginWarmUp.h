#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>

class QWidget;
namespace engine {
class Browser;
}

// Starts the Flash emulator in the login page's renderer at the player's first key or click in
// the page, which says that a game is coming (flash::WarmUpEmulator). A login page that
// is only looked at costs no more than before.
class LoginWarmUp final : public QObject
{
public:
    using BrowserOf = std::function<std::shared_ptr<engine::Browser>()>;
    LoginWarmUp(QWidget& window, BrowserOf browser);

    // How long the hidden login page is to keep its renderer once the game window opens, and from
    // then on no longer: the game page starts in it, and takes the emulator from it, within
    // seconds even on a slow line.
    int TakeRendererKeepMs();
    static constexpr int kKeepForGameMs = 60 * 1000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    BrowserOf m_browser;
    QElapsedTimer m_lastWarmUp; // a burst of keys asks once
    bool m_warmed = false;
};
