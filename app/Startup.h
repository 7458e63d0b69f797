#pragma once

#include "platform/flash/SocketEndpoint.h"

#include <QList>
#include <QString>

namespace engine {
struct Settings;
}

// The program's start-up, shared by the program and by the tests that run its real windows.

// In an engine helper process (the engine starts this same executable) runs the helper and returns
// its exit code. In the main process prepares what must come before the application object and
// returns -1.
int BeforeApplication(int argc, char** argv);

// After the application object: the program's application settings, the engine with its
// switches and Flash plugged into it (its movies' sockets to these game servers), and the skin
// folder.
void StartEngine(const engine::Settings& settings, const QString& skinFolder,
                 const QList<flash::SocketEndpoint>& flashSockets = {});
