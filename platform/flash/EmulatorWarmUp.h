#pragma once

#include <QString>

namespace flash {

// The script that warms the emulator in a page's renderer, for the program's own script world
// (emulator-warm-up.js).
QString EmulatorWarmUpScript();

} // namespace flash
