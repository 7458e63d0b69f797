/*
 * Runs the bundled warm-up script in the browser as a program script, reading its text once per
 * process.
 */
#include "platform/flash/EmulatorWarmUp.h"

#include "platform/engine/Browser.h"
#include "platform/flash/Resources.h"

namespace flash {

void WarmUpEmulator(engine::Browser& browser)
{
    static const QString script = Resource(QStringLiteral("emulator-warm-up.js"));
    browser.RunProgramScript(script);
}

} // namespace flash
