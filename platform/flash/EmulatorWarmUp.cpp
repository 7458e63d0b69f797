#include "platform/flash/EmulatorWarmUp.h"

#include "platform/flash/Resources.h"

namespace flash {

QString EmulatorWarmUpScript()
{
    static const QString script = Resource(QStringLiteral("emulator-warm-up.js"));
    return script;
}

} // namespace flash
