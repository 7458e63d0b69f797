/*
 * Registers the plug-in script on the profile. It runs in the main world of every frame at
 * document creation, before the page's own scripts, so those scripts see the plug-in.
 */
#include "platform/flash/FlashPlugin.h"

#include "platform/flash/Resources.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace flash {

void InstallFlashPlugin(QWebEngineProfile* profile)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("vantor-flash-plugin"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(Resource(QStringLiteral("flash-plugin.js")));
    profile->scripts()->insert(script);
}

} // namespace flash
