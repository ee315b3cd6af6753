#include "glimra/markup/EntityDecoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace glimra {

namespace {

struct TEntity {
  std::string_view Text;  // lower case
  char Replacement;
};

constexpr std::array<TEntity, 4> kEntities = {{
    {"&lt;", '<'},
    {"&gt;", '>'},
    {"&amp;", '&'},
    {"&quot;", '"'},
}};

constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t FindNoCase(std::string_view Text, std::string_view Lower, std::size_t From) {
  const auto same = [](char a, char b) { return LowerAscii(a) == b; };
  const auto hit = std::search(Text.begin() + static_cast<std::ptrdiff_t>(From), Text.end(),
                               Lower.begin(), Lower.end(), same);
  return hit == Text.end() ? std::string_view::npos : static_cast<std::size_t>(hit - Text.begin());
}

// The next occurrence of each entity at or after the read position; they only
// move forward because the read position does.
class TOccurrences {
 public:
  explicit TOccurrences(std::string_view Run) : run_(Run) {}

  std::size_t Next(std::size_t Entity, std::size_t From) {
    if (!known_[Entity] || (at_[Entity] != std::string_view::npos && at_[Entity] < From)) {
      at_[Entity] = FindNoCase(run_, kEntities[Entity].Text, From);
      known_[Entity] = true;
    }
    return at_[Entity];
  }

 private:
  std::string_view run_;
  std::array<std::size_t, kEntities.size()> at_{};
  std::array<bool, kEntities.size()> known_{};
};

}  // namespace

// The replacing loop keeps going only while the first "&" of the text lies
// beyond its cursor, which stands one character past each replacement. So
// while it keeps going, no "&" lies at or before the cursor, the text past the
// cursor is the untouched rest of the run, and every entity's first
// occurrence in the text is its next occurrence in that rest.
std::int32_t DecodeEntities(std::string_view Run, std::string& Decoded) {
  Decoded.clear();
  Decoded.reserve(Run.size());
  TOccurrences occurrences(Run);
  std::size_t read = 0;  // Run[read..] is the text past the last replacement
  std::int32_t cursor = 0;
  bool ampersandBehind = false;  // an "&" stands at or before the cursor
  while (!ampersandBehind) {
    const std::size_t ampersand = Run.find('&', read);
    if (ampersand == std::string_view::npos) break;
    if (cursor > 0 && ampersand == read) break;  // it stands right at the cursor

    std::size_t entity = 0;
    std::size_t at = std::string_view::npos;
    for (; entity < kEntities.size(); ++entity) {
      at = occurrences.Next(entity, read);
      if (at != std::string_view::npos) break;
    }
    if (at == std::string_view::npos) break;

    Decoded.append(Run.substr(read, at - read));
    Decoded.push_back(kEntities[entity].Replacement);
    cursor = static_cast<std::int32_t>(Decoded.size()) + 1;
    ampersandBehind = ampersand < at || kEntities[entity].Replacement == '&';
    read = at + kEntities[entity].Text.size();
  }
  Decoded.append(Run.substr(read));
  return cursor;
}

}  // namespace glimra
