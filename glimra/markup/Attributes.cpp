#include "glimra/markup/Attributes.h"

#include <string>

#include "glimra/markup/TextHelpers.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

constexpr char kQuote = '"';

std::string_view Tail(std::string_view Text, std::size_t Start) {
  return Start >= Text.size() ? std::string_view() : Text.substr(Start);
}

// 0-based offset at which a value is read when Name stands at the 1-based
// Position (0 when absent, which is what the unchecked tags rely on).
std::size_t ValueStart(std::int32_t Position, std::string_view Name, std::size_t Skip) {
  const std::size_t afterName = static_cast<std::size_t>(Position) + Name.size() + Skip;
  return afterName == 0 ? 0 : afterName - 1;
}

}  // namespace

std::string_view AttributeText(const TLineContext& Line, std::size_t From) {
  if (Line.TagEnd == std::string_view::npos || Line.TagEnd > Line.Markup.size() || From == 0) {
    return {};
  }
  const std::size_t first = From - 1;
  if (first >= Line.TagEnd) return {};
  return Line.Markup.substr(first, Line.TagEnd - first);
}

std::string_view AttributeValueAt(std::string_view Text, std::size_t Start) {
  std::string_view rest = Tail(Text, Start);
  const std::size_t open = rest.find(kQuote);
  if (open != std::string_view::npos) rest.remove_prefix(open + 1);
  const std::size_t close = rest.find(kQuote);
  if (close == std::string_view::npos) return {};
  return rest.substr(0, close);
}

std::optional<std::string_view> AttributeValue(std::string_view Text, std::string_view Name,
                                               std::size_t Skip) {
  const std::int32_t position = PosNoCase(Name, Text);
  if (position == 0) return std::nullopt;
  return AttributeValueAt(Text, ValueStart(position, Name, Skip));
}

std::string_view AttributeValueOrNext(std::string_view Text, std::string_view Name,
                                      std::size_t Skip) {
  return AttributeValueAt(Text, ValueStart(PosNoCase(Name, Text), Name, Skip));
}

bool ApplyColorValue(std::string_view Value, TColor& Color) {
  bool applied = false;
  // The name test is case-sensitive on purpose: a name written wholly in
  // capitals is no colour name.
  if (Value.find("cl") != std::string_view::npos) {
    Color = ColorFromName(LowerCase(Value));
    applied = true;
  }
  if (Value.find('#') != std::string_view::npos) {
    Color = ColorFromHex(Value);
    applied = true;
  }
  return applied;
}

}  // namespace glimra
