#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/glimra_export.h"

namespace glimra {

// The syntax tree of a form description in the class library's text form:
//
//   object Name: TClass
//     Property = value
//     Nested.Property = value
//     object Child: TChildClass
//     end
//   end
//
// A component without a name is "object TClass" (or ": TClass").
//
// Values are integers (decimal or $hex), identifiers, strings ('text' with
// '' for a quote, #nn character codes, + joining the pieces of one string),
// sets ([a, b]) and collections (< item ... end ... >). Quoted text is taken
// byte for byte; a character code is a byte in code page 1252 and a Unicode
// character, as its UTF-8 bytes, in UTF-8 (see CodePage).
struct TFormItem;

struct GLIMRA_EXPORT TFormValue {
  enum class TKind : std::uint8_t { Integer, Ident, String, Set, Collection };
  TKind Kind = TKind::Integer;
  std::int32_t Line = 0;
  std::int32_t Integer = 0;
  std::string Text;  // the identifier, or the string's bytes
  std::vector<std::string> Members;
  std::vector<TFormItem> Items;
};

struct GLIMRA_EXPORT TFormProperty {
  std::string Name;  // may be dotted
  std::int32_t Line = 0;
  TFormValue Value;
};

struct GLIMRA_EXPORT TFormItem {
  std::int32_t Line = 0;
  std::vector<TFormProperty> Properties;
};

struct GLIMRA_EXPORT TFormObject {
  std::string Name;
  std::string ClassName;
  std::int32_t Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// Objects and collections may nest this deep; deeper raises EReadError.
inline constexpr int kMaxFormNesting = 64;

// Parses one object description and nothing after it. A malformed
// description raises EReadError "Line %d: ..." naming what was expected.
GLIMRA_EXPORT TFormObject ParseForm(std::string_view Text);

}  // namespace glimra
