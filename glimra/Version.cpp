/*
 * Reports the version the library was built with, not the caller's header's.
 */
#include "glimra/Version.h"

namespace glimra {

const char* version() {
  return GLIMRA_VERSION_STR;
}

}  // namespace glimra
