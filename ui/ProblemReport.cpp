/*
 * Builds a plain-text report in sections (versions, machine, settings in effect, game, problems of
 * this run, last abnormal run, memory) and saves it under a new name in the documents folder. When
 * Write has a browser, it runs the movies report script in the game page and builds the text in
 * the callback, from the JSON the page returns. Without a browser, and in WriteNow, the address
 * and page are empty, and the game and WebGL lines say so. Memory finds this process and all its
 * descendants through /proc and lists each one's kind and proportional set size.
 */
#include "ui/ProblemReport.h"

#include "platform/accounts/AccountSlot.h"
#include "platform/crashes/CrashTrace.h"
#include "platform/engine/Browser.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Problems.h"
#include "platform/flash/MoviesReport.h"
#include "settings/Settings.h"
#include "ui/OtherClients.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

namespace ProblemReport {
namespace {

QString Distribution()
{
    // Takes the PRETTY_NAME line's value and drops its quotes: mid(12) skips "PRETTY_NAME=", so
    // PRETTY_NAME="Foo 12" gives Foo 12. With no file or no such line, the result is "unknown".
    QFile file(QStringLiteral("/etc/os-release"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("PRETTY_NAME="))
                return QString::fromUtf8(line.mid(12)).remove(u'"');
    return QStringLiteral("unknown");
}

// A setting as the report shows it: addresses without their query, the proxy without its user.
QString Shown(const settings::Entry& entry)
{
    const QString value = ReadIniString(entry.section, entry.key, entry.defaultValue);
    // Only a value that parses strictly as an address with both a scheme and a host loses its
    // query. The proxy test comes after this, so only a proxy value that isn't such an address
    // becomes "(set)".
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
        return engine::WithoutQuery(url);
    if (entry.key == u"Proxy" && !value.isEmpty())
        return QStringLiteral("(set)");
    return value;
}

// The parent of each process of this machine that can be read.
QHash<qint64, qint64> Parents()
{
    QHash<qint64, qint64> parents;
    // Directories whose stat file can't be opened are skipped, so processes that have ended
    // meanwhile drop out.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the name may hold anything but the last ")".
        const QByteArray fields = stat.readAll();
        // Skips ") " after the last parenthesis, so rest[0] is the state and rest[1] the parent
        // pid. For example, "42 (a) b) S 7 …" gives rest "S", "7", and parent 7 for pid 42.
        const QList<QByteArray> rest = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (rest.size() >= 2)
            parents.insert(pid.toLongLong(), rest[1].toLongLong());
    }
    return parents;
}

// What a process of the program is, from its command line: "main", or the engine's helper type
// ("renderer", "gpu-process", "zygote", "utility: network.mojom.NetworkService"). The engine may
// rewrite its helpers' command lines into one line with spaces, so the switches are looked for
// anywhere. A renderer forked by a zygote keeps the zygote's command line; Memory() tells it by its
// parent.
QString ProcessKind(const QByteArray& cmdline)
{
    // Finds the first occurrence of the switch and cuts the value at the first space and then at
    // the first NUL. For example, "--type=renderer\0--lang=x" gives "renderer".
    const auto value = [&cmdline](const QByteArray& name) {
        const qsizetype at = cmdline.indexOf(name);
        if (at < 0)
            return QByteArray();
        QByteArray rest = cmdline.mid(at + name.size());
        for (const char end : {' ', '\0'})
            if (const qsizetype stop = rest.indexOf(end); stop >= 0)
                rest.truncate(stop);
        return rest;
    };
    // The main process is the only one started without a --type switch.
    const QByteArray type = value("--type=");
    if (type.isEmpty())
        return QStringLiteral("main");
    const QByteArray subType = value("--utility-sub-type=");
    return subType.isEmpty()
               ? QString::fromLatin1(type)
               : QString::fromLatin1(type) + QStringLiteral(": ") + QString::fromLatin1(subType);
}

QString Memory()
{
    // The program's processes: itself and every helper below it (the renderers are the zygotes'
    // children), by their proportional share.
    const QHash<qint64, qint64> parents = Parents();
    // Breadth-first: the list grows while it is walked, so the children of each newly added pid
    // are found in turn and grandchildren are included. The loop uses an index because append may
    // reallocate the list.
    QList<qint64> ours{QCoreApplication::applicationPid()};
    for (qsizetype i = 0; i < ours.size(); ++i)
        for (auto it = parents.cbegin(); it != parents.cend(); ++it)
            if (it.value() == ours[i])
                ours.append(it.key());
    QHash<qint64, QString> kinds;
    for (const qint64 pid : ours) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // A cmdline that can't be read leaves the kind empty in the report.
        kinds.insert(pid, cmdline.open(QIODevice::ReadOnly) ? ProcessKind(cmdline.readAll()) : QString());
    }
    QString text;
    for (const qint64 pid : ours) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        qint64 pss = 0;
        if (rollup.open(QIODevice::ReadOnly))
            for (const QByteArray& line : rollup.readAll().split('\n'))
                if (line.startsWith("Pss:"))
                    pss = line.mid(4).trimmed().split(' ').first().toLongLong();
        QString kind = kinds.value(pid);
        // A zygote whose parent is also a zygote was forked from it as a renderer, whose command
        // line still reads as a zygote's.
        if (kind == u"zygote" && kinds.value(parents.value(pid)) == u"zygote")
            kind = QStringLiteral("renderer");
        // Kilobytes over 1024 gives MB with one decimal, so 1234 kB is shown as 1.2 MB.
        text += QStringLiteral("  %1 %2: %3 MB\n").arg(pid).arg(kind).arg(pss / 1024.0, 0, 'f', 1);
    }
    return text;
}

QString Text(const QString& gameAddress, const QJsonObject& page)
{
    QString text;
    const auto line = [&text](const QString& name, const QString& value) {
        text += name + u": " + value + u'\n';
    };
    text += QStringLiteral("Vantor 问题反馈 (problem report), written %1\n\n")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODate));
    text += QStringLiteral("[Versions]\n");
    line(QStringLiteral("Program"), QStringLiteral("Vantor " VANTOR_VERSION));
    line(QStringLiteral("Engine"), engine::VersionText().replace(u'\n', QStringLiteral("; ")));
    line(QStringLiteral("Ruffle"), flash::EmulatorVersion());
    line(QStringLiteral("Distribution"), Distribution());
    text += QStringLiteral("\n[Machine]\n");
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        line(QStringLiteral("Screen"), QStringLiteral("%1x%2 at scale %3")
                                           .arg(screen->geometry().width())
                                           .arg(screen->geometry().height())
                                           .arg(screen->devicePixelRatio()));
    line(QStringLiteral("Display"), QGuiApplication::platformName());
    // The page object is empty without a game and also when the script's result wasn't a JSON
    // object, and both read as "unknown".
    line(QStringLiteral("WebGL"), page.isEmpty() ? QStringLiteral("unknown (no game page)")
                                  : page.value(QStringLiteral("webgl")).toBool()
                                      ? QStringLiteral("runs")
                                      : QStringLiteral("doesn't run"));
    line(QStringLiteral("GL renderer"), page.value(QStringLiteral("renderer")).toString());
    text += QStringLiteral("\n[Settings in effect]\n");
    // Each setting goes through Shown, so addresses lose their queries here.
    for (const settings::Entry& entry : settings::Entries())
        line(entry.section + u'/' + entry.key, Shown(entry));
    line(QStringLiteral("Account slot"), QString::number(OtherClients::Slot()));
    text += QStringLiteral("\n[Game]\n");
    line(QStringLiteral("Address"), gameAddress.isEmpty() ? QStringLiteral("(no game runs)") : gameAddress);
    // A page without "movies" gives an empty array and no Movie lines. Numbers pass through
    // toVariant so that they print as plain numbers.
    for (const QJsonValue& movie : page.value(QStringLiteral("movies")).toArray()) {
        const QJsonObject m = movie.toObject();
        line(QStringLiteral("Movie"),
             QStringLiteral("%1 <%2> SWF version %3, %4 bytes")
                 .arg(engine::WithoutQuery(QUrl(m.value(QStringLiteral("src")).toString())),
                      m.value(QStringLiteral("element")).toString(),
                      m.value(QStringLiteral("swfVersion")).toVariant().toString(),
                      m.value(QStringLiteral("bytes")).toVariant().toString()));
    }
    text += QStringLiteral("\n[Problems of this run, last %1 at most]\n").arg(engine::kKeptProblems);
    for (const QString& problem : engine::RecentProblems())
        text += problem + u'\n';
    // The section is added only when a last abnormal run left report text.
    if (const QString crash = crashes::ReportText(accounts::AccountSlot::AllCacheFolders()); !crash.isEmpty())
        text += QStringLiteral("\n[The last run that ended abnormally]\n") + crash;
    text += QStringLiteral("\n[Memory, proportional set size]\n") + Memory();
    return text;
}

QString Save(const QString& text, QString* error)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建 %1").arg(folder);
        return {};
    }
    const QString stem = folder + QStringLiteral("/Vantor 问题反馈 ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    // Tries "stem.txt", then " (2)" up to " (99)". Any failed open moves on to the next name, so a
    // folder that can't be written to ends with the error that names the folder.
    for (int n = 1; n < 100; ++n) {
        const QString path =
            stem + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + QStringLiteral(".txt");
        QFile file(path);
        // NewOnly: never over another file, even one made in the same instant.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        // A file that couldn't be written in full is removed, so no partial report stays behind.
        if (file.write(text.toUtf8()) < 0 || !file.flush()) {
            file.remove();
            *error = QStringLiteral("无法写入 %1").arg(path);
            return {};
        }
        return path;
    }
    *error = QStringLiteral("无法写入 %1").arg(folder);
    return {};
}

} // namespace

void Write(std::shared_ptr<engine::Browser> game, std::function<void(const QString&, const QString&)> done)
{
    // Without a game, the report is written at once and done runs before Write returns.
    if (!game) {
        QString error;
        const QString path = WriteNow(&error);
        done(path, error);
        return;
    }
    // The address is taken now, without its query, because the callback may run after the page has
    // moved on.
    const QString address = engine::WithoutQuery(game->GetURL());
    // done moves into the callback, which builds and saves the text only once Inspect hands back
    // the script's result.
    game->Inspect(flash::MoviesReportScript(), [address, done = std::move(done)](const QVariant& result) {
        QString error;
        const QJsonObject page = QJsonDocument::fromJson(result.toString().toUtf8()).object();
        const QString path = Save(Text(address, page), &error);
        done(path, error);
    });
}

QString WriteNow(QString* error)
{
    // Empty address and page: the report has no game part.
    return Save(Text({}, {}), error);
}

} // namespace ProblemReport
