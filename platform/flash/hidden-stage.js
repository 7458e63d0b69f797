// A hidden game plays on and draws next to nothing. While the page is hidden (its window hidden by
// the boss key, or minimised), the emulator ticks its movies at their frame rate and still draws
// every frame, which on a software GL is most of what a hidden game costs. While hidden, the
// players are told a small pixel ratio, so they draw their stages at a few dozen pixels; the ratio
// is chosen so that every stage keeps its size to the pixel, and a movie sees no change. Where no
// ratio does, they draw as ever. Back on the screen, the true ratio brings the full size back at
// the next frame.
var hiddenStage = {
    // The smallest ratio, from about 1/50 up to 1/4, at which every size keeps; 0 when none does.
    smallRatio: function (sizes) {
        var best = 0;
        sizes.forEach(function (size) {
            for (var pixels = 1; pixels <= size / 4; pixels++) {
                [pixels / size, (pixels + 1e-6) / size].forEach(function (ratio) {
                    if ((best && ratio >= best) || ratio < 0.02) return;
                    if (sizes.every(function (s) { return ruffleInternals.stageKeepsSize(s, ratio); })) best = ratio;
                });
            }
        });
        return best;
    },
    install: function () {
        var own = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
        if (!own || !own.get || !own.configurable) return;
        var known = { key: "", ratio: 0 };
        function hiddenRatio() {
            var sizes = [];
            ruffleInternals.stageCanvases().forEach(function (canvas) {
                if (canvas.clientWidth && canvas.clientHeight) sizes.push(canvas.clientWidth, canvas.clientHeight);
            });
            var key = sizes.join(",");
            if (key !== known.key) known = { key: key, ratio: sizes.length ? hiddenStage.smallRatio(sizes) : 0 };
            return known.ratio;
        }
        Object.defineProperty(window, "devicePixelRatio", {
            configurable: true,
            enumerable: own.enumerable,
            get: function () {
                var ratio = own.get.call(window);
                // Only at a true ratio of 1: a stage keeps its size only where a CSS pixel is one
                // pixel of the stage.
                return document.hidden && ratio === 1 ? hiddenRatio() || ratio : ratio;
            },
            set: own.set && function (value) { own.set.call(window, value); }
        });
    }
};
