#include "glimra/platform/CodePage.h"

#include <QList>
#include <array>
#include <cstdint>

namespace glimra {

namespace {

// The code page's characters for 0x80..0x9F. The five unassigned bytes keep
// their C1 control code points, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char FromUnicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

QString AnsiToQString(std::string_view text) {
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = QChar(ToUnicode(static_cast<unsigned char>(text[i])));
  return result;
}

std::string QStringToAnsi(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  // Code points rather than UTF-16 units, so that a character outside the
  // basic plane becomes one "?" and not two.
  for (char32_t code : text.toUcs4()) result += FromUnicode(code);
  return result;
}

}  // namespace glimra
