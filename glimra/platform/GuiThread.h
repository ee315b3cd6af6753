#pragma once

namespace glimra {

// Whether the caller runs on the application's thread, the one that owns the
// windows and the caches of pictures, icons and shaped text. Before there is
// an application object no thread is that thread yet.
bool OnGuiThread();

}  // namespace glimra
