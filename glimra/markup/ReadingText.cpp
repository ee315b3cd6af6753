#include "glimra/markup/ReadingText.h"

#include "glimra/markup/EntityDecoder.h"
#include "glimra/markup/TextHelpers.h"

namespace glimra {

namespace {

constexpr auto npos = std::string_view::npos;

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The renderer decodes one run at a time: a word with the space that ends it.
void AppendDecoded(std::string_view Text, std::string& Out) {
  std::string decoded;
  while (!Text.empty()) {
    const std::size_t space = Text.find(' ');
    const std::size_t length = space == npos ? Text.size() : space + 1;
    const std::string_view run = Text.substr(0, length);
    if (run.find('&') == npos) {
      Out.append(run);
    } else {
      DecodeEntities(run, decoded);
      Out.append(decoded);
    }
    Text.remove_prefix(length);
  }
}

// Tags that end a line where they stand: a line break, and every tag of the
// letter H, which the renderer draws as a rule.
bool BreaksLine(std::string_view Tag) {
  return StartsWithNoCase(Tag, "<BR>") || StartsWithNoCase(Tag, "<H") ||
         StartsWithNoCase(Tag, "</P");
}

}  // namespace

std::string ReadingText(std::string_view Markup) {
  std::string text;
  while (!Markup.empty()) {
    const std::size_t tag = Markup.find('<');
    AppendDecoded(Markup.substr(0, tag), text);
    if (tag == npos) break;
    Markup.remove_prefix(tag);
    const std::size_t end = Markup.find('>');
    if (end == npos) break;
    if (BreaksLine(Markup)) text.push_back(' ');
    Markup.remove_prefix(end + 1);
  }
  return CollapseWhiteSpace(text);
}

std::string CollapseWhiteSpace(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  bool pendingSpace = false;
  for (const char c : Text) {
    if (IsWhiteSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out.push_back(' ');
    pendingSpace = false;
    out.push_back(c);
  }
  return out;
}

}  // namespace glimra
