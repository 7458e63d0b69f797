#pragma once

#include <QString>

#include <memory>
#include <vector>

class QWebEngineProfile;

namespace engine {

// What a room that plugs into the engine gives it: the start-up adds each before the engine starts
// (AddExtension), and the engine calls it at its own times. The engine knows nothing of what an
// extension does with the profile.
class Extension
{
public:
    enum class ConsoleLevel
    {
        Info,
        Warning,
        Error
    };

    virtual ~Extension() = default;

    // Once, when the profile of every page exists: its scripts, its scheme handlers, its services.
    virtual void Install(QWebEngineProfile& profile) = 0;

    // A page's console line that may be the extension's own warning or error, logged at another
    // level. Returns true when it is, with its level and its text as a problem report shows it.
    virtual bool ReadConsoleLine(const QString& message, ConsoleLevel& level, QString& text) const
    {
        (void)message;
        (void)level;
        (void)text;
        return false;
    }
};

// Hands an extension to the engine, which keeps it until Shutdown (before the profile goes).
void AddExtension(std::unique_ptr<Extension> extension);

// The extensions, in the order they were added; for the engine's own parts.
const std::vector<std::unique_ptr<Extension>>& Extensions();
void DropExtensions();

} // namespace engine
