#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace engine {

// After Ctrl+F5 every request of the page goes past the cache, as the engine does for the page's
// own load only until its load event; a movie fetches its files after that. It holds until the
// page's next navigation.
class FreshReload final : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Whether the next reload is the player's Ctrl+F5.
    void ArmNextReload(bool bypassCache) { m_armed = bypassCache; }
    // The main frame navigates (not a redirect): fresh while it is the armed reload.
    void OnMainNavigation(bool isReload)
    {
        m_on = m_armed && isReload;
        m_armed = false;
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    bool m_armed = false;
    bool m_on = false;
};

} // namespace engine
