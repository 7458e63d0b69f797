#include "platform/engine/Page.h"

#include "platform/engine/BrowserClient.h"
#include "platform/engine/ConsoleProblems.h"
#include "platform/engine/CrashRecovery.h"
#include "platform/engine/FreshReload.h"
#include "platform/engine/LoadRetry.h"
#include "platform/engine/PageLoads.h"
#include "platform/engine/Problems.h"
#include "platform/engine/ProxyLogin.h"
#include "platform/engine/RequestPolicy.h"

#include <QRect>
#include <QWebEngineFileSystemAccessRequest>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace engine {
namespace {

constexpr int kErrAborted = -3;
constexpr int kErrBlockedByClient = -20;

} // namespace

Page::Page(QWebEngineProfile* profile, Browser& browser, BrowserClient& client, PopupMaker makePopup)
    : QWebEnginePage(profile), m_browser(browser), m_client(client), m_fresh(new FreshReload(this)),
      m_dialogs(*this), m_newWindows(*this, browser, client, std::move(makePopup)),
      m_retry(new LoadRetry(*this))
{
    setUrlRequestInterceptor(m_fresh);
    new PageLoadCount(*this);
    new CrashRecovery(*this,
                      [this](const QString& html, const QUrl& address) { ShowOwnPage(html, address); });
    AnswerProxyLogins(*this);
    RefusePermissions();

    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    // The windows show the program's icon, never a page's: no page's icon is asked for, so a failed
    // page's retry is one request, not two.
    settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings()->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    // Windows open only on the player's click: the engine's pop-up blocker refuses the rest.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Addresses of schemes the engine doesn't know (mailto:, desktop programs') are never handed
    // to the desktop; the navigation just doesn't happen.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    connect(this, &QWebEnginePage::loadingChanged, this, &Page::OnLoadingChanged);
    connect(
        this, &QWebEnginePage::titleChanged, this,
        [this](const QString& title) {
            if (title == m_lastTitle)
                return;
            m_lastTitle = title;
            m_client.OnTitleChange(m_browser, title);
        },
        Qt::QueuedConnection);
    // The page's own full screen (a movie's, or requestFullscreen()) is the host window's to grant.
    // Where the host never grants it, the engine refuses at once, so no page waits on an answer.
    settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, m_client.CanGoFullScreen());
    connect(this, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        if (m_client.OnFullScreenRequest(m_browser, request.toggleOn())) {
            request.accept();
            return;
        }
        request.reject();
    });
    // A pop-up's size and window.close() are its client's to apply; a host window of the program's
    // own ignores them and decides itself when the browser goes.
    connect(this, &QWebEnginePage::geometryChangeRequested, this,
            [this](const QRect& geometry) { m_client.OnSizeRequest(m_browser, geometry.size()); });
    connect(this, &QWebEnginePage::windowCloseRequested, this,
            [this] { m_client.OnCloseRequest(m_browser); });
}

void Page::BecomePopupOf(const QWebEnginePage& opener)
{
    m_popup = true;
    m_openerAddress = opener.url();
}

void Page::RefusePermissions()
{
    // Every permission a page asks for is refused at once: no prompt, no promise left pending.
    // Qt 6.8 hands the request over as an object of its own (and deprecates the older calls).
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this,
            [](QWebEnginePermission permission) { permission.deny(); });
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
#endif
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
}

void Page::ShowOwnPage(const QString& html, const QUrl& address)
{
    m_ownPagePending = true;
    m_ownPageAddress = address;
    // Our page takes the origin of its base address: it never gets that of a local file.
    setHtml(html, IsWebAddress(address) ? address : QUrl(QStringLiteral("about:blank")));
}

void Page::Reload(bool bypassCache)
{
    if (m_showingOwnPage) {
        if (IsWebAddress(m_ownPageAddress))
            load(m_ownPageAddress);
        return;
    }
    m_fresh->ArmNextReload(bypassCache);
    triggerAction(bypassCache ? ReloadAndBypassCache : QWebEnginePage::Reload);
}

bool Page::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (m_ownPagePending && isMainFrame && url.scheme() == u"data") {
        m_ownPagePending = false;
        m_showingOwnPage = true;
        return true;
    }
    if (!MayNavigate(url, type, isMainFrame)) {
        if (isMainFrame)
            m_client.OnLoadError(m_browser, kErrBlockedByClient, QStringLiteral("ERR_BLOCKED_BY_CLIENT"), url,
                                 -1);
        return false;
    }
    if (m_client.OnBeforeBrowse(m_browser, url, isMainFrame, type == NavigationTypeRedirect))
        return false;
    if (isMainFrame) {
        const bool redirect = type == NavigationTypeRedirect;
        if (!redirect)
            m_fresh->OnMainNavigation(type == NavigationTypeReload);
        m_mainNavigation = url;
        m_showingOwnPage = false;
        m_retry->OnMainNavigation(redirect, type == NavigationTypeFormSubmitted);
    }
    return true;
}

bool Page::MayNavigate(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const bool redirect = type == NavigationTypeRedirect;
    // A typed address is the program's own load (settings, build defaults, the reload after a
    // crash): pages can't make one. It may be a file: page of the operator's. A pop-up's addresses
    // all come from pages.
    if (isMainFrame && type == NavigationTypeTyped && !m_popup)
        return MayRequest(Requester::Program, QUrl(), url);
    // The document behind the navigation: for a redirect the address it was on its way to, else
    // the page's own, which for a pop-up without one yet is its opener's. A frame's own origin is
    // checked again by the request interceptor.
    QUrl origin = isMainFrame && redirect ? m_mainNavigation : this->url();
    if (m_popup && (origin.isEmpty() || origin.scheme() == u"about"))
        origin = m_openerAddress;
    const Requester requester = origin.scheme() == u"file" ? Requester::LocalFile : Requester::Web;
    return MayRequest(requester, origin, url);
}

QWebEnginePage* Page::createWindow(WebWindowType type)
{
    return m_newWindows.Create(type);
}

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                    int lineNumber, const QString& sourceID)
{
    using Level = Extension::ConsoleLevel;
    NoteConsoleMessage(level == ErrorMessageLevel     ? Level::Error
                       : level == WarningMessageLevel ? Level::Warning
                                                      : Level::Info,
                       message, lineNumber, sourceID);
}

void Page::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    m_dialogs.Alert(securityOrigin, msg);
}

bool Page::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    return m_dialogs.Confirm(securityOrigin, msg);
}

bool Page::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                            QString* result)
{
    return m_dialogs.Prompt(securityOrigin, msg, defaultValue, result);
}

void Page::OnLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        m_client.OnLoadError(m_browser, kErrAborted, QStringLiteral("ERR_ABORTED"), info.url(), -1);
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !m_showingOwnPage)
        m_retry->OnLoaded();
    // An HTTP error status (a positive code) still brings the server's own page; only failures
    // without a page count, the engine's HTTP-level ones (an unsafe or endless redirect) among them.
    // A load its crashed renderer cut off fails without an error: CrashRecovery loads it again,
    // and an error page in its place would replace that load.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
        (info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain && info.errorCode() > 0) ||
        info.errorDomain() == QWebEngineLoadingInfo::NoErrorDomain)
        return;
    NoteProblem(QStringLiteral("load failed: %1 (%2)").arg(WithoutQuery(info.url()), info.errorString()));
    m_client.OnLoadError(m_browser, info.errorCode(), info.errorString(), info.url(),
                         m_retry->OnFailed(info));
}

} // namespace engine
