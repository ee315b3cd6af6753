#pragma once
#include "glimra/glimra_export.h"

namespace glimra {

// Whether the caller runs on the application's thread, the one that owns the
// windows and the caches of pictures, icons and shaped text. Before there is
// an application object no thread is that thread yet.
GLIMRA_EXPORT bool OnGuiThread();

}  // namespace glimra
