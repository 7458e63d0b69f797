/*
 * Sets up Flash in a profile and reads the emulator's console lines. Install allows the ruffle
 * scheme and, when there are game servers, starts the socket bridge. It registers the bridge's
 * loopback port as a local endpoint so that public pages may reach it, then installs the plug-in
 * script and Ruffle with the socket proxy list.
 */
#include "platform/flash/FlashExtension.h"

#include "platform/engine/RequestPolicy.h"
#include "platform/flash/FlashPlugin.h"
#include "platform/flash/RuffleScheme.h"
#include "platform/flash/SocketBridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>

namespace flash {

FlashExtension::FlashExtension(QList<SocketEndpoint> sockets) : m_sockets(std::move(sockets)) {}

FlashExtension::~FlashExtension() = default;

void FlashExtension::Install(QWebEngineProfile& profile)
{
    engine::AllowSchemeForWeb(QStringLiteral("ruffle"));
    // Movies' sockets go through the bridge: the emulator gets one proxy entry per game server.
    QJsonArray socketProxy;
    if (!m_sockets.isEmpty()) {
        m_bridge = std::make_unique<SocketBridge>(m_sockets);
        // When the bridge can't listen, the proxy list stays empty and Ruffle is still installed,
        // so movies play without sockets.
        if (m_bridge->Listen()) {
            engine::AllowLocalEndpoint(QStringLiteral("127.0.0.1"), m_bridge->Port());
            for (const SocketEndpoint& endpoint : m_sockets)
                socketProxy.append(
                    QJsonObject{{QStringLiteral("host"), endpoint.host},
                                {QStringLiteral("port"), endpoint.port},
                                {QStringLiteral("proxyUrl"), m_bridge->ProxyUrl(endpoint).toString()}});
        } else {
            std::fputs("vantor: the Flash socket bridge can't listen on 127.0.0.1; movies get no sockets\n",
                       stderr);
        }
    }
    InstallFlashPlugin(&profile);
    InstallRuffle(&profile, QJsonObject{{QStringLiteral("socketProxy"), socketProxy}});
}

bool FlashExtension::ReadConsoleLine(const QString& message, ConsoleLevel& level, QString& text) const
{
    // The emulator logs every level as console.log, its level styled in front ("%cWARN%c …"), its
    // styles after the words.
    if (level != ConsoleLevel::Info)
        return false;
    if (message.startsWith(QStringLiteral("%cWARN")))
        level = ConsoleLevel::Warning;
    else if (message.startsWith(QStringLiteral("%cERROR")))
        level = ConsoleLevel::Error;
    else
        return false;
    // Drops the style text after the words. For example, "%cWARN%c load failed color: x;
    // background: #444 y" loses its "%c" marks, and then everything from " color:" on, leaving
    // "WARN load failed".
    static const QRegularExpression styles(QStringLiteral(" color: [^;]*; background: #444 .*$"));
    text = message;
    text.remove(QStringLiteral("%c"));
    text.remove(styles);
    return true;
}

} // namespace flash
