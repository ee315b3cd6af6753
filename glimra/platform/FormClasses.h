#pragma once

#include "glimra/glimra_export.h"
#include "glimra/platform/Idents.h"

namespace glimra {

// The cursor shapes by their names (crDefault, crArrow ... crHandPoint).
GLIMRA_EXPORT TIdentMap CursorIdents();

// Makes TForm, TLabel and TSpeedButton known to the component streaming, with
// the published properties a form description sets on them. Idempotent; a
// class registered before keeps its first registration.
GLIMRA_EXPORT void RegisterFormClasses();

}  // namespace glimra
