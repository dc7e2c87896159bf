// Page-side pieces linked into the web build.
mergeInto(LibraryManager.library, {
  // SDL's audio code calls these from its inline JavaScript, where the linker cannot see them.
  emscripten_get_device_pixel_ratio__deps: ['$autoResumeAudioContext', '$dynCall'],
  // SDL sizes the canvas at the device's pixel ratio; phones report up to 4, which costs more
  // pixels than the frame budget allows, so the ratio is capped (kestrunMaxPixelRatio in pre.js).
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(ratio, Module['kestrunMaxPixelRatio'] || ratio);
  },
});
