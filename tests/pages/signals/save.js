// The page's save, made again and again: the time it was made, as the page's own storage keeps it
// on the disk. A test reads the newest one there once the client has ended.
(function () {
  function save() { localStorage.setItem("saved", "SAVE:" + Date.now() + ":END"); }
  save();
  setInterval(save, 100);
})();
