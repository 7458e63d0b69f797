#include "platform/crashes/CrashTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace crashes {
namespace {

// The signals a crash ends with, by the names a player's support knows.
constexpr std::pair<int, const char*> kCrashSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"},
    {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},
};
// Past this the trace takes no more problems: a page can't fill the disk through it.
constexpr qint64 kTraceBytes = 256 * 1024;

int g_trace = -1;
qint64 g_traceBytes = 0;
QString g_tracePath;

QString TracePath(const QString& folder)
{
    return folder + QStringLiteral("/run-trace");
}

QString LastCrashPath(const QString& folder)
{
    return folder + QStringLiteral("/last-crash.txt");
}

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void OnCrashSignal(int signal)
{
    // Only what is safe in a signal handler: the number, written by hand, then the default action
    // (SA_RESETHAND put it back), so the process ends as the signal would have ended it.
    char line[32] = "signal ";
    size_t n = std::strlen(line);
    char digits[12];
    int count = 0;
    for (int value = signal; value > 0 && count < 11; value /= 10)
        digits[count++] = static_cast<char>('0' + value % 10);
    while (count > 0)
        line[n++] = digits[--count];
    line[n++] = '\n';
    if (g_trace >= 0)
        WriteAll(g_trace, line, n);
    ::raise(signal);
}

void Append(const QByteArray& text)
{
    if (g_trace < 0 || g_traceBytes + text.size() > kTraceBytes)
        return;
    WriteAll(g_trace, text.constData(), static_cast<size_t>(text.size()));
    g_traceBytes += text.size();
}

QString Describe(const LastRun& run)
{
    QString text =
        QStringLiteral("Started %1, last heard of %2, ended by %3\n")
            .arg(run.started.toString(Qt::ISODate), run.ended.toString(Qt::ISODate),
                 run.signal ? SignalName(run.signal)
                            : QStringLiteral("no signal it could catch (killed, or the power went)"));
    for (const QString& problem : run.lastProblems)
        text += problem + u'\n';
    return text;
}

} // namespace

QString SignalName(int signal)
{
    for (const auto& [number, name] : kCrashSignals)
        if (number == signal)
            return QString::fromLatin1(name);
    return QStringLiteral("signal %1").arg(signal);
}

std::optional<LastRun> TakeLastRun(const QString& folder)
{
    QFile trace(TracePath(folder));
    if (!trace.open(QIODevice::ReadOnly))
        return std::nullopt;
    LastRun run;
    run.ended = QFileInfo(trace).lastModified();
    const QList<QByteArray> lines = trace.read(kTraceBytes + 64).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u"started "))
            run.started = QDateTime::fromString(line.mid(8), Qt::ISODate);
        else if (line.startsWith(u"signal "))
            run.signal = line.mid(7).toInt();
        else if (line.startsWith(u"problem "))
            run.lastProblems.append(line.mid(8));
    }
    while (run.lastProblems.size() > kLastProblems)
        run.lastProblems.removeFirst();
    trace.close();
    trace.remove();
    // Kept for the reports to come; the next crash replaces it.
    QFile last(LastCrashPath(folder));
    if (last.open(QIODevice::WriteOnly | QIODevice::Truncate))
        last.write(Describe(run).toUtf8());
    return run;
}

void StartRun(const QString& folder)
{
    if (g_trace >= 0 || !QDir().mkpath(folder))
        return;
    g_tracePath = TracePath(folder);
    g_trace =
        ::open(QFile::encodeName(g_tracePath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (g_trace < 0)
        return;
    g_traceBytes = 0;
    Append("started " + QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + '\n');
    // An exit() is a deliberate end too (the display gone, a fatal error Qt reports itself).
    std::atexit([] { EndRun(); });
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report a crash themselves, with far more than its signal.
    return;
#endif
    struct sigaction action = {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const auto& crash : kCrashSignals)
        sigaction(crash.first, &action, nullptr);
}

void Note(const QString& line)
{
    Append("problem " + line.toUtf8() + '\n');
}

void EndRun()
{
    if (g_trace < 0)
        return;
    ::close(g_trace);
    g_trace = -1;
    QFile::remove(g_tracePath);
}

QString ReportText(const QStringList& folders)
{
    QString text;
    for (const QString& folder : folders) {
        QFile last(LastCrashPath(folder));
        if (last.open(QIODevice::ReadOnly))
            text += folder + QStringLiteral(":\n") + QString::fromUtf8(last.read(64 * 1024));
    }
    return text;
}

} // namespace crashes
