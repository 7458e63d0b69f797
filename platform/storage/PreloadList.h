#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

namespace storage {

// The files an operator's preload list names: one address a line, relative to the list's own
// address; blank lines and lines that start with '#' say nothing. Only http: and https: addresses
// are kept, each once, without its fragment.
struct PreloadList
{
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kMaxFiles = 5000;

    QList<QUrl> files;
    // What was left out, for stderr: a bound that was passed, addresses of other schemes.
    QStringList notes;
};

PreloadList ParsePreloadList(const QByteArray& text, const QUrl& listAddress);

} // namespace storage
