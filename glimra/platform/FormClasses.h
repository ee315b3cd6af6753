#pragma once

#include "glimra/platform/Idents.h"

namespace glimra {

// The cursor shapes by their names (crDefault, crArrow ... crHandPoint).
TIdentMap CursorIdents();

// Makes TForm, TLabel and TSpeedButton known to the component streaming, with
// the published properties a form description sets on them. Idempotent; a
// class registered before keeps its first registration.
void RegisterFormClasses();

}  // namespace glimra
