#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/markup/RenderState.h"

namespace glimra {

// The attribute text of the tag at the front of Line.Markup: from its
// 1-based character From up to its first ">" (exclusive); empty when the
// markup holds no ">".
GLIMRA_EXPORT std::string_view AttributeText(const TLineContext& Line, std::size_t From);

// The value of an attribute read from Start (a 0-based offset into Text):
// the text between the next two double quotes; without an opening quote the
// search keeps the text as it stands, without a closing one the value is empty.
GLIMRA_EXPORT std::string_view AttributeValueAt(std::string_view Text, std::size_t Start);

// Finds Name (any case) in Text and reads its value from Skip characters
// after the name; nullopt when Name is absent.
GLIMRA_EXPORT std::optional<std::string_view> AttributeValue(std::string_view Text,
                                                             std::string_view Name,
                                                             std::size_t Skip = 0);

// As AttributeValue, for the tags that do not test whether their attribute is
// present: an absent Name reads as if it stood just before Text, so the value
// is searched from Name's length plus Skip less one.
GLIMRA_EXPORT std::string_view AttributeValueOrNext(std::string_view Text, std::string_view Name,
                                                    std::size_t Skip = 0);

// A FONT or BODY colour value applied to Color: a "cl" name, then a "#" hex
// value, each only when present. Returns whether either applied.
GLIMRA_EXPORT bool ApplyColorValue(std::string_view Value, TColor& Color);

}  // namespace glimra
