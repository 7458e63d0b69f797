/*
 * Supplies the report script's text and reads the emulator's version from its package.json beside
 * the program.
 */
#include "platform/flash/MoviesReport.h"

#include "platform/desktop/ProgramFolder.h"
#include "platform/flash/Resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace flash {

QString MoviesReportScript()
{
    return Resource(QStringLiteral("movies-report.js"));
}

QString EmulatorVersion()
{
    QFile file(GetAppFolder() + QStringLiteral("ruffle/package.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("not found");
    // Reads at most 64 KiB. A file that isn't JSON, or has no version string, gives an empty text
    // rather than "not found".
    return QJsonDocument::fromJson(file.read(64 * 1024)).object().value(QStringLiteral("version")).toString();
}

} // namespace flash
