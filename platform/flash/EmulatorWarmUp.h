#pragma once

namespace engine {
class Browser;
}

namespace flash {

// Starts the Flash emulator in the browser's renderer, in the program's own script world, so that
// a game page of the same site that comes later starts its movie sooner (emulator-warm-up.js).
// Once a document; nothing without a page.
void WarmUpEmulator(engine::Browser& browser);

} // namespace flash
