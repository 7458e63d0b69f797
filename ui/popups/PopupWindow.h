#pragma once

#include "platform/engine/BrowserClient.h"
#include "ui/CXMLWnd.h"

#include <QSize>

#include <functional>
#include <memory>

namespace engine {
class Browser;
}
class PopupClient;

// A pop-up that a page opened, in a small window of the program's own: the skin's frame with the
// page's title and a close button over the page, the page area as large as the page asked. Its
// page keeps the rules of the page that opened it (the game address, the error page, the
// windows it opens) through its opener's client.
class PopupWindow final : public CXMLWnd
{
public:
    // rules: the opener's client; openPopup: where the pop-up's own pop-ups go; closed: told once
    // the window is gone, after which the object may be deleted (not from inside the call).
    PopupWindow(std::shared_ptr<engine::BrowserClient> rules,
                std::function<engine::PopupAnswer(engine::Browser&)> openPopup,
                std::function<void(PopupWindow&)> closed);
    ~PopupWindow() override;

    // Creates the window, hidden, above owner.
    bool CreateFor(QWidget* owner);
    // The client of the pop-up's browser, for the engine.
    std::shared_ptr<engine::BrowserClient> Client() const;
    std::shared_ptr<engine::Browser> GetBrowser() const;

    // Shows the window centred on the rectangle around (the window that opened it), inside the
    // screen's work area.
    void ShowCentredOn(const QRect& around);
    // Closes the window after the caller has returned: a page is never deleted from inside its
    // own callback.
    void CloseLater();

    bool HandleMessage(QEvent* event) override;
    QString GetSkinFolder() const override;

    // The page area until the page asks for a size of its own.
    static constexpr QSize kDefaultPageSize{800, 600};

protected:
    void OnFinalMessage() override;

private:
    friend class PopupClient;
    void Adopt(engine::Browser& browser);
    void SetPageSize(const QSize& size);
    void SetTitle(const QString& title);
    void LayOut();

    const std::shared_ptr<PopupClient> m_client;
    std::function<void(PopupWindow&)> m_closed;
    QSize m_pageSize = kDefaultPageSize;
};
