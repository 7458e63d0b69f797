#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;
namespace engine {
class Browser;
}

// A game nobody sees plays on and stops drawing. Hidden by the boss key, its window's view is
// hidden and the engine hides the page; minimised, the window still counts as shown for the view, so
// this hides the page while the window is minimised and shows it again with the window. A hidden
// page's movies go on at their frame rate and draw their stages at a few pixels
// (platform/flash/hidden-stage.js).
class HiddenGame final : public QObject
{
    Q_OBJECT

public:
    using BrowserOf = std::function<std::shared_ptr<engine::Browser>()>;
    HiddenGame(QWidget& window, BrowserOf browser);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    BrowserOf m_browser;
};
