// Starts the Flash emulator once in the login page's renderer while the player logs in: a hidden
// frame of the page's origin that plays a movie of one empty frame. The engine keeps one renderer
// a site, so the game page comes into this renderer and finds the emulator's WebAssembly compiled,
// the code its start runs already optimised, and its GL programs made. Runs in the program's own
// world: the page's scripts see only a frame they never made.
(function () {
    "use strict";
    if (window.__vantorWarmUp && window.__vantorWarmUp.isConnected) return;
    var frame = document.createElement("iframe");
    frame.name = "vantor-warm-up";
    frame.tabIndex = -1;
    frame.setAttribute("aria-hidden", "true");
    frame.style.cssText = "position:fixed!important;left:-10px!important;top:-10px!important;" +
        "width:1px!important;height:1px!important;border:0!important;visibility:hidden!important;" +
        "pointer-events:none!important";
    // The loader (ruffle-loader.js) lets the player go once it plays, and the frame out of the
    // layout, so that the frame costs no CPU while the player logs in.
    frame.srcdoc = "<!DOCTYPE html><title>warm-up</title><embed type=\"application/x-shockwave-flash\" " +
        "width=\"1\" height=\"1\" src=\"data:application/x-shockwave-flash;base64,RldTChEAAAAAAAwBAEAAAAA=\">";
    (document.body || document.documentElement).appendChild(frame);
    window.__vantorWarmUp = frame;
    // A player who doesn't go on to a game gets the memory back; the next key or click warms anew.
    setTimeout(function () { frame.remove(); }, 5 * 60 * 1000);
})();
