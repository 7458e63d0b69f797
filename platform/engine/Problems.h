#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace engine {

// What went wrong in this run, for a problem report: the pages' and the emulator's warnings and
// errors and the loads that failed, the last kKept lines with their times. With a log file, each
// line is also appended to it as it comes; past kLogBytes the file becomes "<file>.1" (one older file
// kept) and a new one starts.
inline constexpr int kKeptProblems = 300;
inline constexpr qint64 kLogBytes = 1024 * 1024;

void NoteProblem(const QString& line);
QStringList RecentProblems();
// Empty: no log.
void LogProblemsTo(const QString& path);
// Hands each problem, with its time, to listener as it comes (the run's trace).
void OnEachProblem(std::function<void(const QString&)> listener);

// An address as a report may show it: without its query, fragment and user information.
QString WithoutQuery(const QUrl& address);

} // namespace engine
