#pragma once

#include <QString>

#include "glimra/glimra_export.h"

namespace glimra {

// Stored forms and markup name the faces of the desktop they were made on.
// Laid out in another face of other widths, captions run into each other, so
// the faces that such layouts carry are asked for as the free fonts made to
// their metrics. Any other name goes to the installed fonts unchanged.
GLIMRA_EXPORT QString SubstituteFaceName(const QString& face);

}  // namespace glimra
