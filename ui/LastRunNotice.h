#pragma once

#include "platform/crashes/CrashTrace.h"

#include <QTimer>

#include <memory>

namespace desktop {
class TrayIcon;
}

// Tells the player, once, that the last run of this client ended abnormally: a line on stderr, and a
// message from the program's tray icon, which goes again after a while.
class LastRunNotice final
{
public:
    explicit LastRunNotice(const crashes::LastRun& run);
    ~LastRunNotice();

    static constexpr int kShownMs = 20000;

private:
    std::unique_ptr<desktop::TrayIcon> m_tray;
    QTimer m_end;
};
