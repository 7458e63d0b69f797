/*
 * Answers proxy logins for one page with the application proxy's stored user and password.
 */
#include "platform/engine/ProxyLogin.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QWebEnginePage>

#include <memory>

namespace engine {

void AnswerProxyLogins(QWebEnginePage& page)
{
    // The flag is shared by the copies of the lambda and belongs to the page. It is set on the
    // first answer and never reset, so every later login request on this page is cancelled,
    // whatever the request.
    auto asked = std::make_shared<bool>(false); // the proxy had our user and password once
    QObject::connect(&page, &QWebEnginePage::proxyAuthenticationRequired, &page,
                     [asked](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                         const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
                         if (proxy.hostName() != proxyHost || proxy.user().isEmpty() || *asked) {
                             *authenticator = QAuthenticator(); // cancelled
                             return;
                         }
                         *asked = true;
                         authenticator->setUser(proxy.user());
                         authenticator->setPassword(proxy.password());
                     });
}

} // namespace engine
