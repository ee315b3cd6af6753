#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace glimra {

// Text is single-byte in code page 1252 throughout; it becomes Unicode only
// where glyphs are drawn or measured.
QString AnsiToQString(std::string_view text);
// Characters outside the code page become "?".
std::string QStringToAnsi(const QString& text);

}  // namespace glimra
