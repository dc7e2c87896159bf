#pragma once
// The GL entry points. Natively epoxy loads them from the driver; in a browser the WebGL 2
// context is OpenGL ES 3.0 and its functions are linked in.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
