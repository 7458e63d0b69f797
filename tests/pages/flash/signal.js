// What each embedding page tells the test: whether the movie ran (it calls onFlashReady), whether
// the page fell back on its alternative content, and what SWFObject's callback got. A page that
// defines reachMovie() finds its movie that way once it runs and calls the movie's "login"
// callback: the answer, or the error. A page in a frame tells its parent too.
window.__flash = { ready: false, alt: false, callback: null, answer: null, error: null };
function tellParent() {
  if (parent !== window)
    parent.postMessage({ flash: { ready: __flash.ready, alt: __flash.alt, answer: __flash.answer,
                                  error: __flash.error } }, "*");
}
window.onFlashReady = function () {
  __flash.ready = true;
  tellParent();
  if (window.reachMovie)
    setTimeout(function () {
      try {
        __flash.answer = reachMovie().login("t");
      } catch (e) {
        __flash.error = String(e);
      }
      tellParent();
    }, 0);
};
window.showAlternative = function () {
  __flash.alt = true;
  tellParent();
};
window.swfobjectDone = function (e) {
  __flash.callback = { success: e.success, id: e.id, ref: e.ref ? e.ref.nodeName : null };
  if (!e.success) showAlternative();
};
// The alternative content counts as shown once it is on screen after the document has loaded.
window.addEventListener("load", function () {
  setInterval(function () {
    var alt = document.getElementById("alt");
    if (alt && alt.isConnected && alt.getClientRects().length && getComputedStyle(alt).visibility === "visible")
      showAlternative();
  }, 50);
});
window.addEventListener("message", function (e) {
  if (!e.data || !e.data.flash) return;
  __flash.ready = __flash.ready || e.data.flash.ready;
  __flash.alt = __flash.alt || e.data.flash.alt;
  __flash.answer = __flash.answer || e.data.flash.answer;
  __flash.error = __flash.error || e.data.flash.error;
  tellParent();
});
