// What the game's page can tell of its movies and of WebGL, for a problem report. The emulator's
// players know each movie's SWF version; the browser's timing entries know its size.
(function () {
  var out = { webgl: false, renderer: "", movies: [] };
  try {
    var gl = document.createElement("canvas").getContext("webgl");
    if (gl) {
      out.webgl = true;
      var info = gl.getExtension("WEBGL_debug_renderer_info");
      out.renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    }
  } catch (e) {}
  try {
    document.querySelectorAll("ruffle-object, ruffle-embed, object, embed").forEach(function (m) {
      var src = m.getAttribute("src") || m.getAttribute("data") || "";
      var meta = null;
      try { meta = m.metadata; } catch (e) {}
      var entry = performance.getEntriesByName(new URL(src, location.href).href)[0];
      out.movies.push({ element: m.tagName.toLowerCase(), src: String(src).slice(0, 500),
                        swfVersion: meta ? meta.swfVersion : null,
                        bytes: entry ? entry.encodedBodySize || entry.transferSize || 0 : null });
    });
  } catch (e) {}
  return JSON.stringify(out);
})()
