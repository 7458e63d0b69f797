/*
 * Keeps the run's problem lines in one store for the whole process. NoteProblem stamps each line
 * with its time and flattens it, keeps the newest kKeptProblems in memory, appends the line to the
 * log file when one is set, and hands it to the listener. LogProblemsTo and OnEachProblem can be
 * called at any time, but lines noted before them reach neither the file nor the listener.
 */
#include "platform/engine/Problems.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <deque>

namespace engine {
namespace {

struct Store
{
    std::deque<QString> lines;
    QString logPath;
    std::function<void(const QString&)> listener;
};

Store& Self()
{
    static Store store;
    return store;
}

void Append(const QString& path, const QString& line)
{
    // The size is checked before each write, so the file can pass kLogBytes by one line before it
    // moves to "<path>.1". The move replaces the older file.
    if (QFileInfo(path).size() >= kLogBytes) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

} // namespace

void NoteProblem(const QString& line)
{
    // One line each, bounded: a page can't flood the report or the log with one message.
    QString text = line.left(1000);
    // Replacing line breaks keeps a message with several lines on one line of the log and the
    // report.
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    text = QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + text;
    Store& self = Self();
    self.lines.push_back(text);
    while (self.lines.size() > kKeptProblems)
        self.lines.pop_front();
    if (!self.logPath.isEmpty())
        Append(self.logPath, text);
    if (self.listener)
        self.listener(text);
}

QStringList RecentProblems()
{
    return QStringList(Self().lines.begin(), Self().lines.end());
}

void LogProblemsTo(const QString& path)
{
    Self().logPath = path;
}

void OnEachProblem(std::function<void(const QString&)> listener)
{
    Self().listener = std::move(listener);
}

QString WithoutQuery(const QUrl& address)
{
    return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace engine
