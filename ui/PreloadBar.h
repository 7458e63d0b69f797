#pragma once

#include <QtGlobal>

#include <memory>

class WindowImplBase;
namespace storage {
class Preloader;
}

// The operator's preload (Cache/Preload) while the player is on the login page, with its progress
// in the window's "preloadbar" control, which shows while files come and hides when they are all
// there. A skin without the control preloads all the same. It waits while a page loads and while
// the game plays: the player's own loads come first.
class PreloadBar final
{
public:
    explicit PreloadBar(WindowImplBase& window);
    ~PreloadBar();
    Q_DISABLE_COPY(PreloadBar)

    void SetGameRunning(bool running);

private:
    void UpdatePause();

    std::unique_ptr<storage::Preloader> m_preloader;
    bool m_pagesLoading = false;
    bool m_gameRunning = false;
};
