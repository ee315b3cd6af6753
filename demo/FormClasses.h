#pragma once

namespace glimra {

// Makes TForm, TLabel and TSpeedButton known to the component streaming, with
// the published properties a form description sets on them. Idempotent; a
// class registered before keeps its first registration.
void RegisterFormClasses();

}  // namespace glimra
