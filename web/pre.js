// Kestrun's page glue, run before the game starts: where saves live, and the page's lifecycle.
Module['kestrunMaxPixelRatio'] = 2;

(function () {
  var saveDir = '/kestrun';

  // Files above this size (the sounds the game writes at every start) stay out of the journal.
  var journalFileLimit = 64 * 1024;
  var journalKey = 'kestrun-save-journal';
  var journalGeneration = 0;

  function listFiles(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) listFiles(path, out);
      else out.push({ path: path, size: stat.size });
    });
    return out;
  }
  function bytesToText(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  }
  function textToBytes(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // The save folder lives in IndexedDB (IDBFS). Files are written in memory and copied to the
  // database by flush(), one transaction each. A page being closed may be gone before the database
  // has it, so hiding also writes the folder's small files to localStorage, synchronously: the
  // journal. It is dropped once a later flush has reached the database, and applied at the next
  // start when it is still there.
  var storage = {
    changed: false,
    busy: false,
    again: [],
    writeJournal: function () {
      var files = {};
      listFiles(saveDir, []).forEach(function (f) {
        if (f.size <= journalFileLimit) files[f.path] = bytesToText(FS.readFile(f.path));
      });
      try {
        localStorage.setItem(journalKey, JSON.stringify({ generation: ++journalGeneration, files: files }));
      } catch (e) {
        console.warn('kestrun: no journal for the save (localStorage refused it)', e);
      }
    },
    applyJournal: function () {
      var journal = null;
      try { journal = JSON.parse(localStorage.getItem(journalKey) || 'null'); } catch (e) {}
      if (!journal || !journal.files) return;
      // What the journal lacks was removed before the page went away (a reset, say).
      listFiles(saveDir, []).forEach(function (f) {
        if (f.size <= journalFileLimit && !(f.path in journal.files)) FS.unlink(f.path);
      });
      Object.keys(journal.files).forEach(function (path) {
        if (!inSaveDir(path)) return;
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, textToBytes(journal.files[path]));
      });
      journalGeneration = journal.generation || 0;
      storage.changed = true; // into the database with the first frame
    },
    flush: function (done) {
      if (storage.busy) {
        storage.again.push(done || function () {});
        return;
      }
      storage.busy = true;
      storage.changed = false;
      var covers = journalGeneration;
      FS.syncfs(false, function (error) {
        storage.busy = false;
        if (error) console.warn('kestrun: saving to the browser storage failed', error);
        else if (covers === journalGeneration) {
          try { localStorage.removeItem(journalKey); } catch (e) {}
        }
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
      try {
        storage.applyJournal();
      } catch (e) {
        console.warn('kestrun: the save journal could not be applied', e);
      }
      removeRunDependency('kestrun-save');
    });
  });

  // Hidden (another tab, the phone locked, the page closing) is the go-to-background notice: the
  // game saves, the frames stop, and the save is flushed to the database at once.
  function visibility(visible) {
    if (!Module['calledRun'] || !Module['_kestrun_page_visibility']) return;
    Module['_kestrun_page_visibility'](visible ? 1 : 0);
    if (!visible) {
      storage.writeJournal();
      storage.flush();
    }
  }
  document.addEventListener('visibilitychange', function () {
    visibility(document.visibilityState === 'visible');
  });
  window.addEventListener('pagehide', function () { visibility(false); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) visibility(true); });
})();
