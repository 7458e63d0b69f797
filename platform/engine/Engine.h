#pragma once

#include "platform/engine/EngineSettings.h"

#include <QString>
#include <QStringList>

class QWebEngineProfile;

namespace engine {

// The switches given to the engine, in order.
class CommandLine final
{
public:
    void AppendSwitch(const QString& name) { m_switches.append(name); }
    QStringList GetSwitches() const { return m_switches; }

private:
    QStringList m_switches;
};

// The program's side of the engine's start-up.
class App
{
public:
    virtual ~App() = default;
    // Adds the program's switches; called once in the main process before the engine starts.
    virtual void OnBeforeCommandLineProcessing(const QString& processType, CommandLine& commandLine) = 0;
};

// When the process was started by the engine as one of its helpers (a "--type=" switch), runs
// that helper and returns its exit code. Returns -1 in the main process. Touches no window.
int ExecuteProcess(int argc, char** argv);

// The versions of Qt, Qt WebEngine and its Chromium (with the Chromium release whose security
// fixes it carries), one per line. Starts nothing.
QString VersionText();

// Starts the engine in the main process, after the application object and before any browser,
// and installs the extensions added so far on its profile.
void Initialize(App& app, const Settings& settings);

// Shuts the engine down once every browser is gone: the extensions go, then the profile. Later
// calls do nothing.
void Shutdown();

// The profile of every page; null before Initialize and after Shutdown.
QWebEngineProfile* Profile();

} // namespace engine
