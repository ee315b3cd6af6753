#include "glimra/platform/FontSubstitutes.h"

#include <array>

namespace glimra {

namespace {

struct TFaceSubstitute {
  const char* face;
  const char* substitute;
};

// Liberation Sans, Serif and Mono keep the advance widths of Arial, Times New
// Roman and Courier New. The bitmap faces of the older desktop ("MS Sans
// Serif") and their outline successor are close to Arial's widths, so their
// stored layouts fit as well.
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
