#include "platform/engine/LoadRetry.h"

#include "platform/engine/RequestPolicy.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace engine {
namespace {

constexpr int kFirstRetryMs = 2'000;
constexpr int kLongestRetryMs = 30'000;

// The system's word that the network is back, where it has a backend that says so
// (NetworkManager): loaded at the first failure, so that no start-up waits for it.
QNetworkInformation* NetworkInformation()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

} // namespace

LoadRetry::LoadRetry(QWebEnginePage& page) : QObject(&page), m_page(page)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LoadRetry::RetryNow);
    connect(&page, &QWebEnginePage::visibleChanged, this, &LoadRetry::OnVisibleChanged);
}

int LoadRetry::DelayMs(int attempt)
{
    return attempt >= 4 ? kLongestRetryMs : std::min(kFirstRetryMs << attempt, kLongestRetryMs);
}

bool LoadRetry::IsRetriedError(int errorCode)
{
    switch (errorCode) {
    case -7:   // ERR_TIMED_OUT
    case -21:  // ERR_NETWORK_CHANGED
    case -100: // ERR_CONNECTION_CLOSED
    case -101: // ERR_CONNECTION_RESET
    case -102: // ERR_CONNECTION_REFUSED
    case -103: // ERR_CONNECTION_ABORTED
    case -104: // ERR_CONNECTION_FAILED
    case -105: // ERR_NAME_NOT_RESOLVED
    case -106: // ERR_INTERNET_DISCONNECTED
    case -109: // ERR_ADDRESS_UNREACHABLE
    case -118: // ERR_CONNECTION_TIMED_OUT
    case -130: // ERR_PROXY_CONNECTION_FAILED
    case -137: // ERR_NAME_RESOLUTION_FAILED
    case -324: // ERR_EMPTY_RESPONSE: a server going down or coming up
        return true;
    default:
        return false;
    }
}

void LoadRetry::OnMainNavigation(bool isRedirect, bool sendsForm)
{
    if (!isRedirect)
        m_fromForm = sendsForm;
    m_timer.stop();
    m_putOff = false;
}

void LoadRetry::OnLoaded()
{
    m_url.clear();
    m_failures = 0;
}

int LoadRetry::OnFailed(const QWebEngineLoadingInfo& info)
{
    // Engine errors are negative, whatever their domain (ERR_EMPTY_RESPONSE is an HTTP one).
    if (!IsRetriedError(info.errorCode()) || m_fromForm || !IsWebAddress(info.url())) {
        m_url.clear();
        return -1;
    }
    if (!info.url().matches(m_url, QUrl::None)) {
        m_url = info.url();
        m_failures = 0;
    }
    const int delay = DelayMs(m_failures++);
    if (m_page.isVisible())
        m_timer.start(delay);
    else
        m_putOff = true;
    if (QNetworkInformation* network = NetworkInformation())
        connect(network, &QNetworkInformation::reachabilityChanged, this, &LoadRetry::OnReachabilityChanged,
                Qt::UniqueConnection);
    return delay;
}

void LoadRetry::OnVisibleChanged(bool visible)
{
    if (!visible && m_timer.isActive()) {
        m_timer.stop();
        m_putOff = true;
    } else if (visible && m_putOff) {
        m_putOff = false;
        m_timer.start(0);
    }
}

void LoadRetry::OnReachabilityChanged(QNetworkInformation::Reachability reachability)
{
    if (reachability == QNetworkInformation::Reachability::Online && m_timer.isActive())
        m_timer.start(0);
}

void LoadRetry::RetryNow()
{
    if (m_url.isValid() && m_page.isVisible())
        m_page.load(m_url);
}

} // namespace engine
