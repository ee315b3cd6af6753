#pragma once

#include <optional>
#include <string>

namespace glimra::test {

// The text of the tooltip Qt shows now, as a reader sees it, in UTF-8: a
// tooltip label holding rich text gives what its markup shows (a picture as
// U+FFFC), not the markup itself. None when no tooltip shows.
std::optional<std::string> ShownToolTip();

}  // namespace glimra::test
