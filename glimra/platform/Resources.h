#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/Bitmap.h"

namespace glimra {

// A found resource; null when there is none.
using HRSRC = const void*;

// Resource types, written as small numbers in the place of a type name.
inline constexpr std::uintptr_t RT_BITMAP = 2;

// The bytes of the program's bitmap resource Name (any case), as a Windows
// bitmap file. Bitmaps are compiled in with Qt's resource system under
// ":/glimra/bitmaps/NAME.bmp", NAME in capitals. A name that could reach
// outside that folder finds nothing.
GLIMRA_EXPORT std::optional<QByteArray> FindBitmapResource(const std::string& name);

// A non-null handle when the module holds a resource of that name and type.
// Only the program's own module (HInstance, or null for it) holds resources,
// and only bitmaps among them.
GLIMRA_EXPORT HRSRC FindResourceA(HINSTANCE Instance, const char* Name, std::uintptr_t Type);

}  // namespace glimra
