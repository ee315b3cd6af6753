#include "glimra/platform/FontSubstitutes.h"

#include <array>

namespace glimra {

namespace {

struct TFaceSubstitute {
  const char* face;
  const char* substitute;
};

// Liberation Sans, Serif and Mono keep the advance widths of the faces they
// stand for, so every stored width and position still fits.
constexpr std::array<TFaceSubstitute, 5> kSubstitutes{{
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

}  // namespace

QString SubstituteFaceName(const QString& face) {
  // Face names compare without regard to case, as the desktop they come from does.
  for (const TFaceSubstitute& entry : kSubstitutes) {
    if (face.compare(QLatin1String(entry.face), Qt::CaseInsensitive) == 0)
      return QLatin1String(entry.substitute);
  }
  return face;
}

}  // namespace glimra
