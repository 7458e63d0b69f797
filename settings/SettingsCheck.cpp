/*
 * Checks the text of a settings file before it ships and returns the problems found, each with its
 * file, line, message and a suggested fix. CheckIniText walks the lines while tracking the current
 * section, and matches sections and keys against Entries() without regard to case. It hands the
 * first occurrence of each known key to Checker::Value, which tests it by the entry's Kind, and
 * afterwards checks values that depend on one another. CheckIniFile adds the failures of the file
 * as a whole, and Describe formats one problem for printing.
 */
#include "settings/SettingsCheck.h"

#include "platform/profile/ProfileReader.h"
#include "platform/profile/ProfileText.h"
#include "settings/FlashSockets.h"
#include "settings/HotKeyCode.h"
#include "settings/ProxySetting.h"
#include "settings/Settings.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace settings {
namespace {

using Kind = Entry::Kind;

// Letters that differ, for the nearest known name (Levenshtein, case ignored).
int Distance(const QString& a, const QString& b)
{
    // Only one row of the edit table is kept: row[j] holds the distance from the first i letters
    // of x to the first j of y, and diagonal keeps what row[j-1] held before this pass. "Comon"
    // against "Common" ends at 1.
    const QString x = a.toLower(), y = b.toLower();
    QList<int> row(y.size() + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

// The nearest of names to name, or empty when none is near enough to be meant.
QString Nearest(const QString& name, const QStringList& names)
{
    QString best;
    // The bound is exclusive, so a name is accepted at a distance of at most max(3, length/3);
    // "Confg" accepts up to 3. Only a strictly smaller distance replaces the best, so among equal
    // distances the first listed wins.
    int bestDistance = std::max<int>(3, int(name.size()) / 3) + 1;
    for (const QString& candidate : names) {
        const int distance = Distance(name, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

bool IsNumber(const QString& value)
{
    // An optional sign, then either decimal digits or 0x with hex digits; "1.5", "12abc" and an
    // empty value fail.
    static const QRegularExpression number(QStringLiteral("^[+-]?(0[xX][0-9a-fA-F]+|[0-9]+)$"));
    return number.match(value).hasMatch();
}

QString Unquoted(QString value)
{
    // One matching pair of quotes around the trimmed text is removed: 'x' gives x, while a value
    // opened with ' and closed with " stays as it is.
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

struct Line
{
    int number = 0;
    QString value;
};

class Checker
{
public:
    explicit Checker(const QString& file) : m_file(file) {}

    void Add(int line, const QString& message, const QString& fix)
    {
        // Problems keep the order they are added in: the lines in file order, then the checks that
        // span several values.
        m_problems.append({m_file, line, message, fix});
    }

    void Value(const Entry& entry, const Line& line)
    {
        const QString value = line.value;
        const QString name = entry.section + u'/' + entry.key;
        switch (entry.kind) {
        case Kind::Address:
        case Kind::Relative: {
            const QUrl url(value);
            const QString scheme = url.scheme().toLower();
            const bool web = (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
            // Only the login page may be a file: address; the other Address entries need http or
            // https with a host.
            const bool ownFile = entry.key == u"gameLoginUrl" && scheme == u"file";
            // A relative address counts only for a Relative entry, and only when something is
            // written.
            const bool relative = entry.kind == Kind::Relative && url.isRelative() && !value.isEmpty();
            // An empty value raises no problem for either kind.
            if (!value.isEmpty() && !web && !ownFile && !relative)
                Add(line.number,
                    QStringLiteral("%1 is not an http(s) address with a host: \"%2\"").arg(name, value),
                    QStringLiteral("write it whole, as http://host/path or https://host/path"));
            break;
        }
        case Kind::Switch:
            if (value != u"0" && value != u"1")
                Add(line.number, QStringLiteral("%1 is neither 0 nor 1: \"%2\"").arg(name, value),
                    QStringLiteral("write 1 to turn it on, 0 to turn it off (the default is %1)")
                        .arg(entry.defaultValue));
            break;
        case Kind::Count: {
            const int number = profile::ParseProfileInt(value);
            if (!IsNumber(value) || number < entry.min || number > entry.max)
                Add(line.number,
                    QStringLiteral("%1 is not a whole number from %2 to %3: \"%4\"")
                        .arg(name)
                        .arg(entry.min)
                        .arg(entry.max)
                        .arg(value),
                    QStringLiteral("write a number from %1 to %2 (the default is %3)")
                        .arg(entry.min)
                        .arg(entry.max)
                        .arg(entry.defaultValue));
            break;
        }
        case Kind::HotKey: {
            const int code = profile::ParseProfileInt(value);
            // Only ScreenshotHotKey may be 0, for no key; the other two must decode to a key.
            const bool none = code == 0 && entry.key == u"ScreenshotHotKey";
            // A value not of the form IsNumber allows fails, whatever code it parses to.
            if (!IsNumber(value) || (!none && !DecodeHotKey(code, entry.key == u"FullScreenHotKey")))
                Add(line.number, QStringLiteral("%1 names no key that may be one: \"%2\"").arg(name, value),
                    QStringLiteral("use a key code from the README's table, such as 120 for F9"));
            break;
        }
        case Kind::Sockets: {
            // The same parser as ReadFlashSockets uses, so each entry reported here is one that is
            // skipped at run time.
            const ::FlashSockets sockets = ParseFlashSockets(value);
            for (const QString& bad : sockets.badEntries)
                Add(line.number,
                    QStringLiteral("%1 has an entry that is not host:port: \"%2\"").arg(name, bad),
                    QStringLiteral(
                        "write host:port or host:first-last, comma-separated ([::1]:843 for IPv6)"));
            if (sockets.truncated)
                Add(line.number,
                    QStringLiteral("%1 lists more than %2 endpoints").arg(name).arg(kMaxSocketEndpoints),
                    QStringLiteral("list the game's servers only"));
            break;
        }
        case Kind::Proxy: {
            QString why;
            // ParseProxy fills why with the reason, which goes into the message.
            if (!value.isEmpty() && !ParseProxy(value, &why))
                Add(line.number, QStringLiteral("%1 is not a proxy: %2").arg(name, why),
                    QStringLiteral("write http://host:port or socks5://host:port"));
            break;
        }
        case Kind::Text:
            break;
        }
    }

    QList<Problem> Take() { return std::move(m_problems); }

private:
    QString m_file;
    QList<Problem> m_problems;
};

} // namespace

QList<Problem> CheckIniText(const QString& text, const QString& file)
{
    Checker check(file);
    // sections holds each section name once, in the order of Entries(); keys holds every key of
    // every section, for suggestions.
    QStringList sections, keys;
    for (const Entry& entry : Entries()) {
        if (!sections.contains(entry.section))
            sections.append(entry.section);
        keys.append(entry.key);
    }
    // The first section of a name and its first key are the ones read.
    QHash<QString, Line> found; // "section/key" in lower case
    QString section;
    bool knownSection = false;
    QStringList seenSections;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // With no ], end is -1 and mid takes the rest of the line as the name, so "[Common" is
            // reported but still opens Common.
            section = line.mid(1, end - 1).trimmed();
            const auto known = std::find_if(sections.cbegin(), sections.cend(), [&](const QString& s) {
                return s.compare(section, Qt::CaseInsensitive) == 0;
            });
            knownSection = known != sections.cend();
            if (end < 0)
                check.Add(number, QStringLiteral("the section's name has no closing ]"),
                          QStringLiteral("write [%1]").arg(section));
            if (!knownSection) {
                const QString near = Nearest(section, sections);
                check.Add(
                    number, QStringLiteral("unknown section [%1]").arg(section),
                    near.isEmpty()
                        ? QStringLiteral("the sections are [%1]").arg(sections.join(QStringLiteral("], [")))
                        : QStringLiteral("did you mean [%1]?").arg(near));
            } else if (seenSections.contains(section.toLower())) {
                check.Add(number,
                          QStringLiteral("[%1] comes a second time: its keys are never read").arg(section),
                          QStringLiteral("move them into the first [%1]").arg(section));
                knownSection = false; // its keys are not read; say it once
            } else {
                seenSections.append(section.toLower());
                // The name takes its spelling from Entries(), because the key lookup below
                // compares sections with case.
                section = *known;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            check.Add(number, QStringLiteral("not a setting: \"%1\"").arg(line.left(60)),
                      QStringLiteral("write key=value, or start a comment with ;"));
            continue;
        }
        // Keys under an unknown or repeated section are skipped, since that section has already
        // been reported once.
        if (!knownSection)
            continue;
        const QString key = line.left(equals).trimmed();
        const auto entry = std::find_if(Entries().cbegin(), Entries().cend(), [&](const Entry& e) {
            return e.section == section && e.key.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (entry == Entries().cend()) {
            const auto elsewhere = std::find_if(Entries().cbegin(), Entries().cend(), [&](const Entry& e) {
                return e.key.compare(key, Qt::CaseInsensitive) == 0;
            });
            // A key known in another section is pointed there first; otherwise the nearest key of
            // any section is offered, and failing that the README.
            const QString near = Nearest(key, keys);
            check.Add(number, QStringLiteral("unknown key \"%1\" in [%2]").arg(key, section),
                      elsewhere != Entries().cend()
                          ? QStringLiteral("it belongs in [%1]").arg(elsewhere->section)
                      : near.isEmpty() ? QStringLiteral("see the README's settings table")
                                       : QStringLiteral("did you mean %1?").arg(near));
            continue;
        }
        const QString id = (entry->section + u'/' + entry->key).toLower();
        // id is lower case, so Log and LOG in the same section count as one key.
        if (found.contains(id)) {
            check.Add(number,
                      QStringLiteral("%1 comes a second time; the first, on line %2, is the one read")
                          .arg(entry->key)
                          .arg(found.value(id).number),
                      QStringLiteral("keep one of them"));
            continue;
        }
        // The value is unquoted and cut to profile::kMaxValueLength characters before it is
        // checked.
        const Line value{number, Unquoted(line.mid(equals + 1)).left(profile::kMaxValueLength)};
        found.insert(id, value);
        check.Value(*entry, value);
    }

    // What the values mean together.
    const auto value = [&](const char* id) { return found.value(QString::fromLatin1(id).toLower()); };
    const Line login = value("Common/gameLoginUrl");
    const QString marker = found.contains(QStringLiteral("common/gameparam"))
                               ? value("Common/gameparam").value
                               : QStringLiteral("sid=");
    if (!login.value.isEmpty() && !marker.isEmpty() && login.value.contains(marker))
        check.Add(
            login.number, QStringLiteral("the login address holds the game marker \"%1\"").arg(marker),
            QStringLiteral("the login page is then taken for the game: give the login page's own address"));
    QHash<int, QString> keysTaken; // code -> the setting that has it
    for (const Entry& entry : Entries()) {
        if (entry.kind != Kind::HotKey)
            continue;
        const QString name = entry.section + u'/' + entry.key;
        const Line key = found.value(name.toLower());
        // key.number is 0 when the key was not written, since found.value then returns an empty
        // Line, and the default code is used instead. So BossHotKey=27 clashes with
        // FullScreenHotKey's default of 27 and is reported on its own line. Code 0 means no key
        // and never clashes.
        const int code = profile::ParseProfileInt(key.number ? key.value : entry.defaultValue);
        if (code == 0)
            continue;
        // The first entry in the order of Entries() keeps the code; each later one with the same
        // code is reported.
        if (keysTaken.contains(code))
            check.Add(key.number, QStringLiteral("%1 is the same key as %2").arg(name, keysTaken.value(code)),
                      QStringLiteral("give each hot key a key of its own"));
        keysTaken.insert(code, name);
    }
    return check.Take();
}

QList<Problem> CheckIniFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{path, 0, QStringLiteral("can't be read: %1").arg(file.errorString()),
                 QStringLiteral("put a Vantor.ini beside the program, or leave it out for the defaults")}};
    // A file over profile::kMaxFileSize is not read at all.
    if (file.size() > profile::kMaxFileSize)
        return {{path, 0,
                 QStringLiteral("is larger than %1 bytes and is read as empty").arg(profile::kMaxFileSize),
                 QStringLiteral("a settings file is a few hundred bytes: remove what isn't a setting")}};
    const QString text = profile::DecodeProfileBytes(file.readAll());
    // A null string from DecodeProfileBytes means the bytes are in none of the encodings it takes.
    if (text.isNull())
        return {{path, 0, QStringLiteral("is not text and is read as empty"),
                 QStringLiteral("save it as UTF-8, UTF-16 with its byte-order mark, or GBK")}};
    return CheckIniText(text, path);
}

QString Describe(const Problem& problem)
{
    const QString where =
        problem.line > 0 ? QStringLiteral("%1:%2").arg(problem.file).arg(problem.line) : problem.file;
    return QStringLiteral("%1: %2 (%3)").arg(where, problem.message, problem.fix);
}

} // namespace settings
