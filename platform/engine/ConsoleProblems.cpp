/*
 * Offers a page's console line to each extension in turn, and the first one that claims it sets
 * the text that is kept. Unclaimed information lines are dropped; anything left is noted as one
 * problem, giving its level, its text, its source without the query, and its line.
 */
#include "platform/engine/ConsoleProblems.h"

#include "platform/engine/Problems.h"

#include <QUrl>

#include <cstdio>

namespace engine {

void NoteConsoleMessage(Extension::ConsoleLevel level, const QString& message, int lineNumber,
                        const QString& sourceID)
{
    QString text = message;
    bool claimed = false;
    // The first extension to claim the line wins, and its text is kept even at information level.
    for (const auto& extension : Extensions()) {
        if (extension->ReadConsoleLine(message, level, text)) {
            claimed = true;
            break;
        }
    }
    if (!claimed) {
        if (level == Extension::ConsoleLevel::Info)
            return;
        text.remove(QStringLiteral("%c")); // the console's style directive, with no style to apply
    }
    const bool error = level == Extension::ConsoleLevel::Error;
    NoteProblem(QStringLiteral("%1 %2 (%3:%4)")
                    .arg(error ? QStringLiteral("error") : QStringLiteral("warning"), text.simplified(),
                         WithoutQuery(QUrl(sourceID)))
                    .arg(lineNumber));
    if (error)
        std::fprintf(stderr, "js: %s\n", qPrintable(text.left(1000)));
}

} // namespace engine
