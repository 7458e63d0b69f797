#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <QTimer>
#include <QUrl>

class QWebEngineLoadingInfo;
class QWebEnginePage;

namespace engine {

// A main-frame load that failed on the network is tried again by itself, at growing intervals, and
// at once when the system says the network is back. A hidden page doesn't try; once it shows, it
// tries at once. A load that sent a form is never sent again unasked.
class LoadRetry final : public QObject
{
    Q_OBJECT

public:
    explicit LoadRetry(QWebEnginePage& page);

    // How long after its attempt'th failure in a row (from 0) a load is tried again: 2 s, doubling
    // to at most 30 s.
    static int DelayMs(int attempt);
    // Whether a main-frame load that failed with this engine error is tried again by itself: the
    // network's failures are, the page's, the policy's and an aborted load's aren't.
    static bool IsRetriedError(int errorCode);

    // The player's or the page's own load replaces a pending try: one load at a time. A redirect
    // goes on with the form of the load it redirects.
    void OnMainNavigation(bool isRedirect, bool sendsForm);
    void OnLoaded();
    // The retry delay for this failed load, counting it; -1 when it isn't tried again.
    int OnFailed(const QWebEngineLoadingInfo& info);

private:
    void RetryNow();
    void OnVisibleChanged(bool visible);
    void OnReachabilityChanged(QNetworkInformation::Reachability reachability);

    QWebEnginePage& m_page;
    bool m_fromForm = false; // the main frame's load sends a form
    QUrl m_url;              // the address that failed, while it is to be tried again
    int m_failures = 0;      // its failures in a row
    bool m_putOff = false;   // a try waits for the page to show
    QTimer m_timer;
};

} // namespace engine
