// Loads the Flash emulator into the page, so that <object> and <embed> SWF movies play at once.
// Runs after ruffle-internals.js and ime-bridge.js, in one scope with them.
(function () {
    "use strict";
    if (window.__vantorRuffle) return;
    window.__vantorRuffle = true;
    var base = "ruffle://local/";
    // Ours, then the program's own (socket proxies for the game servers), then the page's own
    // configuration on top, key by key: a page that sets window.RufflePlayer.config, whole or in
    // parts, before or after this, still wins where it speaks.
    var ours = Object.assign({
        publicPath: base,
        autoplay: "on",
        unmuteOverlay: "hidden",
        splashScreen: false,
        polyfills: true,
        // The page sees a Flash plug-in (flash-plugin.js): the emulator is to play all the same.
        favorFlash: false,
        warnOnUnsupportedContent: false,
        showSwfDownload: false,
        // Its warnings (what it can't do yet) reach the problem report and the log.
        logLevel: "warn",
        // Device-font text (Chinese interfaces among it) is drawn with the system's fonts.
        deviceFontRenderer: "canvas",
        // http: game servers keep working from https: pages, as with the plug-in.
        upgradeToHttps: false,
        allowFullscreen: true
    }, /*PROGRAM_CONFIG*/{});
    function adopt(api) {
        if (!api || typeof api !== "object") return api;
        var pageConfig = api.config || {};
        Object.defineProperty(api, "config", {
            configurable: true,
            enumerable: true,
            get: function () { return Object.assign({}, ours, pageConfig); },
            set: function (value) { pageConfig = value || {}; }
        });
        return api;
    }
    var current = adopt({});
    Object.defineProperty(window, "RufflePlayer", {
        configurable: true,
        enumerable: true,
        get: function () { return current; },
        // A page's object, and the emulator's own API once it runs, are adopted alike.
        set: function (value) { current = adopt(value); }
    });

    // Device fonts. The emulator draws a movie's named fonts with the system's fonts (the canvas
    // renderer above), but "_sans", "_serif" and "_typewriter" with a small Latin font of its own,
    // so a Chinese interface in them would stay blank. Movies are therefore handed over with those
    // three names replaced by ordinary font names of the same length, which the system resolves
    // (CJK included). Only the strings of script, font and text-field tags are touched.
    var DEVICE_FONTS = [["_sans", "Arial"], ["_serif", "Serif_"], ["_typewriter", "Courier New"]];
    var FONT_TAGS = { 12: 1, 37: 1, 48: 1, 59: 1, 72: 1, 75: 1, 82: 1, 88: 1 };
    var DEFINE_SPRITE = 39;
    function ascii(text) {
        var bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
        return bytes;
    }
    var fontPatterns = DEVICE_FONTS.map(function (pair) { return [ascii(pair[0]), ascii(pair[1])]; });
    function renameFonts(bytes, from, to) {
        // A string of the name alone: length-prefixed (script and font tags) or NUL-terminated.
        for (var at = from; at < to; at++) {
            for (var p = 0; p < fontPatterns.length; p++) {
                var name = fontPatterns[p][0];
                var n = name.length;
                if (at + n > to || bytes[at] !== name[0]) continue;
                var same = true;
                for (var k = 1; k < n && same; k++) same = bytes[at + k] === name[k];
                if (!same) continue;
                var before = at > from ? bytes[at - 1] : -1;
                var after = at + n < to ? bytes[at + n] : -1;
                if (before === n || before === n + 1 || after === 0) bytes.set(fontPatterns[p][1], at);
            }
        }
    }
    function walkTags(bytes, at, end) {
        while (at + 2 <= end) {
            var header = bytes[at] | (bytes[at + 1] << 8);
            var code = header >> 6;
            var length = header & 0x3f;
            at += 2;
            if (length === 0x3f) {
                if (at + 4 > end) return;
                length = (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16)) + bytes[at + 3] * 16777216;
                at += 4;
            }
            var tagEnd = Math.min(at + length, end);
            if (code === DEFINE_SPRITE) walkTags(bytes, at + 4, tagEnd);
            else if (FONT_TAGS[code]) renameFonts(bytes, at, tagEnd);
            if (code === 0 && end === bytes.length) return;
            at = tagEnd;
        }
    }
    function withSystemFonts(buffer) {
        var head = new Uint8Array(buffer, 0, Math.min(8, buffer.byteLength));
        var sig = String.fromCharCode(head[0], head[1], head[2]);
        if (head.length < 8 || (sig !== "FWS" && sig !== "CWS")) return Promise.resolve(buffer);
        var body = sig === "FWS" ? Promise.resolve(buffer.slice(8))
            : new Response(new Blob([buffer.slice(8)]).stream().pipeThrough(new DecompressionStream("deflate")))
                .arrayBuffer();
        return body.then(function (rest) {
            var bytes = new Uint8Array(8 + rest.byteLength);
            bytes.set(head, 0);
            bytes.set(new Uint8Array(rest), 8);
            bytes[0] = 0x46; // "FWS": handed over uncompressed
            var frameSize = 8 + Math.ceil((5 + 4 * (bytes[8] >> 3)) / 8);
            walkTags(bytes, frameSize + 4, bytes.length);
            return bytes.buffer;
        }).catch(function () { return buffer; }); // a damaged movie goes as it came
    }
    function isMovie(url, response) {
        var type = response.headers.get("Content-Type") || "";
        return /x-shockwave-flash/i.test(type) || /\.swf($|[?#])/i.test(url);
    }

    // The engine's fetch() does not reach custom schemes; Ruffle fetches its WebAssembly from
    // ours, so those requests go through XMLHttpRequest, which does. Movies pass through the
    // font renaming on their way to the emulator.
    var realFetch = window.fetch;
    function throughFonts(url, fetched) {
        return fetched.then(function (response) {
            // A movie that doesn't come is said where the problem report finds it.
            if (!response.ok && isMovie(url, response))
                console.warn("a movie failed to load: " + url.split(/[?#]/)[0] + " (HTTP " + response.status + ")");
            if (!response.ok || !isMovie(url, response)) return response;
            return response.arrayBuffer().then(withSystemFonts).then(function (bytes) {
                return { bytes: bytes, response: response };
            });
        });
    }
    function asResponse(got) {
        if (got instanceof Response) return got;
        var moved = new Response(got.bytes, { status: got.response.status, statusText: got.response.statusText,
                                              headers: got.response.headers });
        Object.defineProperty(moved, "url", { value: got.response.url });
        return moved;
    }
    // The page's own movies are fetched (and their fonts renamed) as soon as the emulator is sent
    // for, while it compiles and starts, instead of after: the emulator then takes them from here.
    // Only the page's own origin's, whose requests carry the same cookies however they are made,
    // and each once; one that the emulator doesn't ask for within a minute is let go. A page of many
    // movies has its first few fetched early, the others as before.
    var early = new Map();
    var EARLY_MOVIES = 4;
    function fetchEarly(element) {
        var source = movieSource(element);
        if (!source) return;
        var url;
        try { url = new URL(source, document.baseURI); } catch (e) { return; }
        if (url.origin !== location.origin || early.has(url.href) || early.size >= EARLY_MOVIES) return;
        var got = throughFonts(url.href, realFetch.call(window, url.href));
        got.catch(function () {});
        early.set(url.href, got);
        setTimeout(function () { if (early.get(url.href) === got) early.delete(url.href); }, 60000);
    }
    function takeEarly(input, init) {
        if (!(input instanceof Request) || init) return null;
        if (input.method !== "GET" || input.credentials === "omit") return null;
        var got = early.get(input.url);
        if (got) early.delete(input.url);
        return got || null;
    }
    window.fetch = function (input, init) {
        var url = typeof input === "string" ? input : (input && input.url) || String(input);
        if (url.indexOf(base) !== 0) {
            var got = takeEarly(input, init) || throughFonts(url, realFetch.apply(this, arguments));
            return got.then(asResponse);
        }
        return new Promise(function (resolve, reject) {
            var xhr = new XMLHttpRequest();
            xhr.open("GET", url);
            xhr.responseType = "arraybuffer";
            xhr.onload = function () {
                var type = /\.wasm$/.test(url) ? "application/wasm" : "application/octet-stream";
                resolve(new Response(xhr.response, { status: 200, headers: { "Content-Type": type } }));
            };
            xhr.onerror = function () { reject(new TypeError("Failed to load " + url)); };
            xhr.send();
        });
    };

    // The emulator is loaded only into pages that embed a movie, now or later: the others (the
    // login page among them) load as fast and stay as small as without it.
    var loaded = false;
    var observer = null;
    function hasMovie() {
        return document.querySelector("object, embed") !== null;
    }
    // The plug-in's own scripting methods, on every movie's <object> and <embed> from the moment it
    // is in the document: a loading bar polls PercentLoaded() from the page's load event on, and
    // SWFObject takes an element with SetVariable for a movie that plays. Until the emulator plays
    // the movie they answer as for a movie not loaded yet; then the player answers, and for what it
    // lacks (its variables) these go on answering. A callback that the movie has not registered yet
    // is not there, as with the plug-in.
    var FLASH_TYPE = /^application\/(x-shockwave-flash|futuresplash)$/i;
    var FLASH_CLASSID = /^clsid:d27cdb6e-ae6d-11cf-96b8-444553540000$/i;
    var attribute = Element.prototype.getAttribute;
    function isMovieElement(element) {
        if (!(element instanceof HTMLObjectElement || element instanceof HTMLEmbedElement)) return false;
        var type = (attribute.call(element, "type") || "").trim();
        if (type) return FLASH_TYPE.test(type);
        if (FLASH_CLASSID.test((attribute.call(element, "classid") || "").trim())) return true;
        return /\.swf($|[?#])/i.test(movieSource(element) || "");
    }
    function movieSource(element) {
        return attribute.call(element, element instanceof HTMLEmbedElement ? "src" : "data");
    }
    var notLoaded = {
        PercentLoaded: function () { return 0; },
        IsPlaying: function () { return false; },
        TotalFrames: function () { return 0; },
        Play: function () {},
        StopPlay: function () {},
        Rewind: function () {},
        SetVariable: function () {},
        GetVariable: function () { return null; }
    };
    Object.keys(notLoaded).forEach(function (name) {
        [HTMLObjectElement.prototype, HTMLEmbedElement.prototype].forEach(function (proto) {
            if (name in proto) return;
            Object.defineProperty(proto, name, {
                configurable: true,
                get: function () { return isMovieElement(this) ? notLoaded[name] : undefined; },
                // A page's own property of that name wins.
                set: function (value) {
                    Object.defineProperty(this, name, { value: value, writable: true, configurable: true,
                                                        enumerable: true });
                }
            });
        });
    });
    function givePluginMethods(player) {
        var methods = {
            IsPlaying: function () { return !!player.isPlaying; },
            Play: function () { player.play(); },
            StopPlay: function () { player.pause(); },
            SetVariable: notLoaded.SetVariable,
            GetVariable: notLoaded.GetVariable
        };
        Object.keys(methods).forEach(function (name) {
            if (!(name in player)) Object.defineProperty(player, name, { value: methods[name], configurable: true });
        });
    }

    // Named access as the plug-in's elements had it: document.NAME, document[NAME] and window.NAME
    // for the movie's name or id (the emulator lists its players in document.embeds itself). The
    // player element that takes the page's element's place is of none of the kinds that named
    // access finds, so where nothing of the page answers for the name any more, the player does,
    // until the page sets a value of its own.
    function nameFor(target, name, player) {
        Object.defineProperty(target, name, {
            configurable: true,
            get: function () { return player.isConnected ? player : undefined; },
            set: function (value) {
                Object.defineProperty(target, name, { value: value, writable: true, configurable: true,
                                                      enumerable: true });
            }
        });
    }
    function nameTheMovie(old, player) {
        [attribute.call(old, "name"), attribute.call(old, "id")].forEach(function (name) {
            if (!name || !/^[^\s]+$/.test(name)) return;
            if (document[name] === undefined) nameFor(document, name, player);
            if (!(name in window)) nameFor(window, name, player);
        });
    }

    // A page may already hold the element it wrote for a movie (SWFObject hands it to its callback)
    // and call the movie through it: once the emulator has put its player in that element's place,
    // the element speaks for the player. So does the other element of a nested template (the
    // authoring tool's <object> around an <embed>, SWFObject's static <object> pair) that the page
    // may find by name instead.
    var speaking = new WeakSet();
    // movieOnly: an element that stays in the document forwards only the movie's own members (its
    // callbacks, the plug-in's methods), never what every element has.
    function speakFor(old, player, movieOnly) {
        if (speaking.has(old)) return;
        speaking.add(old);
        function forwards(key) {
            return key in player && !(movieOnly && key in HTMLElement.prototype);
        }
        Object.setPrototypeOf(old, new Proxy(Object.getPrototypeOf(old), {
            get: function (target, key, receiver) {
                if (!forwards(key)) return Reflect.get(target, key, receiver);
                var value = player[key];
                return typeof value === "function" ? value.bind(player) : value;
            },
            set: function (target, key, value, receiver) {
                if (!forwards(key)) return Reflect.set(target, key, value, receiver);
                player[key] = value;
                return true;
            }
        }));
    }
    // The login page's warm-up frame (emulator-warm-up.js): once its movie plays, the emulator has
    // done what a game page of this renderer takes from it: its player goes, and the title says so.
    var inWarmUpFrame = window.name === "vantor-warm-up" && window !== window.top;
    // Its movie takes no input. A frame that has asked for gamepads once has the engine poll them
    // 60 times a second for as long as it lives, which is up to 5 minutes for this one.
    if (inWarmUpFrame)
        Object.defineProperty(navigator, "getGamepads", { value: function () { return []; } });
    function endWarmUp(player) {
        var poll = setInterval(function () {
            if (player.readyState !== 2) return;
            clearInterval(poll);
            player.remove();
            document.title = "warmed";
            if (window.frameElement) window.frameElement.style.setProperty("display", "none", "important");
        }, 100);
    }
    // Each player the emulator makes: the page's element speaks for it, input methods type into
    // it, and on a software GL its "turn on hardware acceleration" dialogue, which would open at the
    // first hover with a link out of the game, stays hidden. The warm-up frame's player only
    // does its work and goes.
    function adoptPlayer(old, player) {
        if (inWarmUpFrame) {
            endWarmUp(player);
            return;
        }
        speakFor(old, player);
        givePluginMethods(player);
        nameTheMovie(old, player);
        for (var outer = player.parentElement; outer; outer = outer.parentElement)
            if (isMovieElement(outer)) speakFor(outer, player, true);
        Array.prototype.forEach.call(player.querySelectorAll("object, embed"), function (inner) {
            if (isMovieElement(inner)) speakFor(inner, player, true);
        });
        bridgeInputMethods(player);
        ruffleInternals.addPlayerStyle(player, ruffleInternals.hardwareAccelerationDialog +
                                               " { display: none !important; }");
    }
    function load() {
        if (loaded) return;
        loaded = true;
        hiddenStage.install();
        Array.prototype.forEach.call(document.querySelectorAll("object, embed"), function (element) {
            if (isMovieElement(element)) fetchEarly(element);
        });
        ruffleInternals.watchPlayers(adoptPlayer);
        keepCompositionKeys();
        if (observer) observer.disconnect();
        var s = document.createElement("script");
        s.src = base + "ruffle.js";
        (document.head || document.documentElement).appendChild(s);
    }
    function watch() {
        if (hasMovie()) {
            load();
            return;
        }
        observer = new MutationObserver(function () {
            if (hasMovie()) load();
        });
        observer.observe(document, { childList: true, subtree: true });
    }
    // A frame's document that a page writes through its parent gets this script late, after its
    // own DOMContentLoaded: it looks at once then.
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", watch);
    else watch();
})();
