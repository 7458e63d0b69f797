#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace engine {
class Browser;
}

// A plain-text report of what the platform's support needs to see why a game fails on a player's
// machine, written into the desktop's documents folder and sent nowhere: versions, the machine's
// GL and screen, the settings in effect (no password, no query string), the account slot, the game
// and its movies, the problems of this run and each process's memory.
namespace ProblemReport {

// Gathers the report, the game's part from its browser (none without a game), writes it, and hands
// on the file's path, or an empty path and why. Returns at once: the game plays on meanwhile.
void Write(std::shared_ptr<engine::Browser> game,
           std::function<void(const QString& path, const QString& error)> done);

// Writes a report of this installation alone, for `vantor --report`; the path, or empty with error.
QString WriteNow(QString* error);

} // namespace ProblemReport
