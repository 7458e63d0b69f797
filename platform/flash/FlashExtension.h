#pragma once

#include "platform/engine/Extension.h"
#include "platform/flash/SocketEndpoint.h"

#include <QList>

#include <memory>

namespace flash {

class SocketBridge;

// Flash in the engine: every page sees the Flash plug-in, and its movies play through Ruffle,
// served under "ruffle:" (RegisterRuffleScheme, before the application object), with their sockets
// through the program's bridge to the game servers that may be reached. The emulator's own
// warnings and errors become the run's problems.
class FlashExtension final : public engine::Extension
{
public:
    explicit FlashExtension(QList<SocketEndpoint> sockets);
    ~FlashExtension() override;

    void Install(QWebEngineProfile& profile) override;
    bool ReadConsoleLine(const QString& message, ConsoleLevel& level, QString& text) const override;

private:
    QList<SocketEndpoint> m_sockets;
    std::unique_ptr<SocketBridge> m_bridge;
};

} // namespace flash
