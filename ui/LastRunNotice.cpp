/*
 * Reports an abnormal end of the previous run. A stderr line naming the signal, or saying none was
 * caught, and the end time is always written. When a tray icon can be added, it also shows a
 * message, and a single-shot timer removes the icon after kShownMs.
 */
#include "ui/LastRunNotice.h"

#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/TrayIcon.h"

#include <QGuiApplication>

#include <cstdio>

LastRunNotice::LastRunNotice(const crashes::LastRun& run)
{
    const QString how =
        run.signal ? crashes::SignalName(run.signal) : QStringLiteral("no signal it could catch");
    std::fprintf(
        stderr,
        "vantor: the last run of this client ended abnormally (%s) at %s; a problem report (the tray "
        "menu's \"问题反馈\", or vantor --report) holds how, with its last problems\n",
        qPrintable(how), qPrintable(run.ended.toString(Qt::ISODate)));
    // Mouse messages from this icon are ignored.
    m_tray = std::make_unique<desktop::TrayIcon>([](int) {});
    // When the icon can't be added, no message is shown and the timer never starts.
    if (!m_tray->Add(QGuiApplication::applicationDisplayName(), desktop::ProgramIcon()))
        return;
    m_tray->ShowMessage(QStringLiteral("上次运行意外退出"),
                        QStringLiteral("微端上次运行时意外退出（%1）。问题反馈中有详细信息。").arg(how));
    m_end.setSingleShot(true);
    QObject::connect(&m_end, &QTimer::timeout, [this] { m_tray->Remove(); });
    m_end.start(kShownMs);
}

LastRunNotice::~LastRunNotice() = default;
