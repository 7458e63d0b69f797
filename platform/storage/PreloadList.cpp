/*
 * Turns the text of a preload list into the addresses it names, line by line, within a byte bound
 * and a file-count bound. It also collects a note for each bound that was passed and a count of
 * lines that make no usable address.
 */
#include "platform/storage/PreloadList.h"

#include <QSet>

#include <algorithm>

namespace storage {

PreloadList ParsePreloadList(const QByteArray& text, const QUrl& listAddress)
{
    PreloadList list;
    QByteArray body = text;
    if (body.size() > PreloadList::kMaxBytes) {
        body.truncate(PreloadList::kMaxBytes);
        // With no newline in the first kMaxBytes, lastIndexOf gives -1 and the whole body is
        // dropped.
        body.truncate(body.lastIndexOf('\n') + 1); // no half a line
        list.notes << QStringLiteral("the list is longer than %1 bytes; the rest is left out")
                          .arg(PreloadList::kMaxBytes);
    }
    QSet<QUrl> seen;
    int otherSchemes = 0;
    for (const QByteArray& rawLine : body.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Control characters and bytes that aren't UTF-8 make no address.
        const bool garbled = std::any_of(line.begin(), line.end(), [](QChar c) {
            return c.unicode() < 0x20 || c == QChar::ReplacementCharacter;
        });
        if (garbled) {
            ++otherSchemes;
            continue;
        }
        // A relative line resolves against the list's address: a line a/b.swf in a list at path
        // /x/list.txt becomes path /x/a/b.swf on the same host.
        QUrl file = listAddress.resolved(QUrl(line));
        file.setFragment(QString());
        const QString scheme = file.scheme();
        if (!file.isValid() || file.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
            ++otherSchemes;
            continue;
        }
        // The check comes after the fragment is removed, so lines that differ only in their
        // fragment count once, and a duplicate is not noted as left out.
        if (seen.contains(file))
            continue;
        // The bound is checked before insertion, so the first distinct address past kMaxFiles
        // stops the loop and is noted.
        if (list.files.size() == PreloadList::kMaxFiles) {
            list.notes << QStringLiteral("the list names more than %1 files; the rest are left out")
                              .arg(PreloadList::kMaxFiles);
            break;
        }
        seen.insert(file);
        list.files << file;
    }
    if (otherSchemes > 0)
        list.notes
            << QStringLiteral("%1 line(s) are no http: or https: address and are left out").arg(otherSchemes);
    return list;
}

} // namespace storage
