// Kestrun's page glue, run before the game starts: where saves live, and the page's lifecycle.
Module['kestrunMaxPixelRatio'] = 2;

(function () {
  var saveDir = '/kestrun';

  // The save folder lives in IndexedDB (IDBFS). Files are written in memory and copied to the
  // database by flush(); a flush is a single database transaction.
  var storage = {
    changed: false,
    busy: false,
    again: [],
    flush: function (done) {
      if (storage.busy) {
        storage.again.push(done || function () {});
        return;
      }
      storage.busy = true;
      storage.changed = false;
      FS.syncfs(false, function (error) {
        storage.busy = false;
        if (error) console.warn('kestrun: saving to the browser storage failed', error);
        Module['kestrunFlushes'] = (Module['kestrunFlushes'] || 0) + 1;
        var waiting = storage.again;
        storage.again = [];
        if (done) done();
        if (waiting.length) storage.flush(function () { waiting.forEach(function (f) { f(); }); });
      });
    },
    // Called after every frame the game ran (the count tells tests whether frames run).
    flushIfChanged: function () {
      Module['kestrunFrames'] = (Module['kestrunFrames'] || 0) + 1;
      if (storage.changed && !storage.busy) storage.flush();
    },
  };
  Module['kestrunStorage'] = storage;

  function inSaveDir(path) {
    return typeof path == 'string' && (path === saveDir || path.indexOf(saveDir + '/') === 0);
  }

  function watchFileSystem() {
    // This emscripten's in-memory file system keeps a file replaced by rename() in its name table,
    // so removing the new file later brings the replaced contents back (a reset save would come
    // back). Drop the replaced node once the rename is done.
    var rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      var replaced = null;
      try { replaced = FS.lookupPath(newPath).node; } catch (e) {}
      rename(oldPath, newPath);
      if (replaced && replaced !== FS.lookupPath(newPath).node) FS.hashRemoveNode(replaced);
      if (inSaveDir(oldPath) || inSaveDir(newPath)) storage.changed = true;
    };
    var unlink = FS.unlink;
    FS.unlink = function (path) {
      unlink(path);
      if (inSaveDir(path)) storage.changed = true;
    };
    var close = FS.close;
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0; // opened for writing
      var path = stream && stream.path;
      close(stream);
      if (wrote && inSaveDir(path)) storage.changed = true;
    };
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    watchFileSystem();
    FS.mkdir(saveDir);
    FS.mount(IDBFS, {}, saveDir);
    addRunDependency('kestrun-save');
    FS.syncfs(true, function (error) {
      if (error) console.warn('kestrun: the saved game could not be read from the browser storage', error);
      removeRunDependency('kestrun-save');
    });
  });

  // Hidden (another tab, the phone locked, the page closing) is the go-to-background notice: the
  // game saves, the frames stop, and the save is flushed to the database at once.
  function visibility(visible) {
    if (!Module['calledRun'] || !Module['_kestrun_page_visibility']) return;
    Module['_kestrun_page_visibility'](visible ? 1 : 0);
    if (!visible) storage.flush();
  }
  document.addEventListener('visibilitychange', function () {
    visibility(document.visibilityState === 'visible');
  });
  window.addEventListener('pagehide', function () { visibility(false); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) visibility(true); });
})();
