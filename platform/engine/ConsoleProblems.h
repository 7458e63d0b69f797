#pragma once

#include "platform/engine/Extension.h"

#include <QString>

namespace engine {

// A page's console line: its warnings and errors (and an extension's, logged as information) are
// noted as the run's problems; errors also go to stderr. Other lines are left alone.
void NoteConsoleMessage(Extension::ConsoleLevel level, const QString& message, int lineNumber,
                        const QString& sourceID);

} // namespace engine
