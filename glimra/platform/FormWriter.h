#pragma once

#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"

namespace glimra {

// Writes Root and the components it nests (GetChildren) as a form
// description that ReadComponent reads back. Properties follow their
// registered streaming order. A property equal to its declared default is
// left out, and so is one whose Stored predicate says no; without a declared
// default, numbers, enumerations, sets and nested objects are always
// written, strings when they are not empty, references when set, and events
// when assigned and bound to a method by name.
GLIMRA_EXPORT std::string WriteComponent(const TComponent& Root);

// A string in the form's quoting: runs of printable ASCII characters in
// single quotes (a quote doubled), every other character as #nnn: a byte in
// code page 1252, the Unicode character in UTF-8 (where a byte that belongs
// to no well-formed sequence stays between the quotes as it is, so that it
// reads back unchanged).
GLIMRA_EXPORT std::string QuoteFormString(std::string_view Text);

}  // namespace glimra
