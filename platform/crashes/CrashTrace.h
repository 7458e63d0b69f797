#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// What a run of the client leaves in its slot's cache folder while it runs, so that the next start
// can tell a run that ended abnormally (a crash signal, an abort, a kill) from one that ended
// cleanly, and a problem report can show how it ended: a trace file with the run's problems as
// they came, and the signal when one ended it.
namespace crashes {

struct LastRun
{
    int signal = 0; // 0: nothing was caught (killed, or the power went)
    QDateTime started;
    QDateTime ended; // the trace's last change
    QStringList lastProblems;
};

// The last run of the folder when it didn't end cleanly, read once: its trace becomes the folder's
// "last crash", which problem reports show from then on.
std::optional<LastRun> TakeLastRun(const QString& folder);

// Marks this run as running in folder and catches the signals a crash ends with, to write the
// signal into the trace before the process dies of it as it would have.
void StartRun(const QString& folder);
// One of the run's problems, into the trace (bounded).
void Note(const QString& line);
// The run ends cleanly: its trace goes.
void EndRun();

// The last crash of each folder that had one, as a problem report shows it; empty for none.
QString ReportText(const QStringList& folders);

// The signal's name as the player's support knows it ("SIGSEGV"), or "signal N".
QString SignalName(int signal);

inline constexpr int kLastProblems = 30;

} // namespace crashes
