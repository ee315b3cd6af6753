#include "glimra/platform/CodePage.h"

#include <QList>
#include <algorithm>
#include <array>
#include <atomic>

namespace glimra {

namespace {

std::atomic<TCodePage> gCodePage{TCodePage::Utf8};

constexpr char32_t kReplacement = 0xFFFD;

// --- code page 1252 ---

// The code page's characters for 0x80..0x9F. The five unassigned bytes keep
// their C1 control code points, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t ToUnicode1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char From1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
  return '?';
}

QString Decode1252(std::string_view text) {
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = QChar(ToUnicode1252(static_cast<unsigned char>(text[i])));
  return result;
}

std::string Encode1252(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  // Code points rather than UTF-16 units, so that a character outside the
  // basic plane becomes one "?" and not two.
  for (char32_t code : text.toUcs4()) result += From1252(code);
  return result;
}

// --- UTF-8 ---

unsigned char ByteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the well-formed sequence at text[at], with its code point,
// or 0 when the byte there begins none. The second byte's range excludes
// overlong forms, surrogates and codes past U+10FFFF, as Unicode's table of
// well-formed sequences does.
std::size_t DecodeUtf8At(std::string_view text, std::size_t at, char32_t& code) {
  const unsigned char lead = ByteAt(text, at);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length || !InRange(ByteAt(text, at + 1), low, high)) return 0;
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = ByteAt(text, at + i);
    if (!InRange(next, 0x80, 0xBF)) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  code = value;
  return length;
}

QString DecodeUtf8(std::string_view text) {
  // No character takes more UTF-16 units than it has bytes.
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  std::size_t written = 0;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8At(text, at, code);
    at += length == 0 ? 1 : length;
    if (length == 0) code = kReplacement;
    if (code >= 0x10000) {
      out[written++] = QChar(QChar::highSurrogate(code));
      out[written++] = QChar(QChar::lowSurrogate(code));
    } else {
      out[written++] = QChar(static_cast<char16_t>(code));
    }
  }
  result.truncate(static_cast<qsizetype>(written));
  return result;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string EncodeUtf8(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t unit = text[i].unicode();
    char32_t code = unit;
    if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(unit, text[++i].unicode());
    } else if (QChar::isSurrogate(unit)) {
      code = kReplacement;
    }
    AppendUtf8(result, code);
  }
  return result;
}

bool IsUtf8() {
  return gCodePage.load(std::memory_order_relaxed) == TCodePage::Utf8;
}

}  // namespace

void SetAnsiCodePage(TCodePage CodePage) {
  gCodePage.store(CodePage, std::memory_order_relaxed);
}

TCodePage GetAnsiCodePage() {
  return gCodePage.load(std::memory_order_relaxed);
}

QString AnsiToQString(std::string_view text) {
  return IsUtf8() ? DecodeUtf8(text) : Decode1252(text);
}

std::string QStringToAnsi(const QString& text) {
  return IsUtf8() ? EncodeUtf8(text) : Encode1252(text);
}

std::size_t AnsiCharLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (!IsUtf8()) return 1;
  char32_t code = 0;
  const std::size_t length = DecodeUtf8At(text, at, code);
  return length == 0 ? 1 : length;
}

// A byte that is not a continuation byte always starts a character, and a
// sequence is at most four bytes long, so looking back three bytes finds the
// only sequence that could hold the byte at limit.
std::size_t AnsiCharBoundary(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  if (!IsUtf8() || !InRange(ByteAt(text, limit), 0x80, 0xBF)) return limit;
  const std::size_t earliest = limit >= 3 ? limit - 3 : 0;
  for (std::size_t start = limit; start > earliest;) {
    --start;
    if (!InRange(ByteAt(text, start), 0x80, 0xBF)) {
      char32_t code = 0;
      return start + DecodeUtf8At(text, start, code) > limit ? start : limit;
    }
  }
  return limit;
}

std::size_t AnsiPrefixLength(std::string_view text, std::size_t count) {
  if (!IsUtf8()) return std::min(count, text.size());
  std::size_t at = 0;
  for (; count > 0 && at < text.size(); --count) at += AnsiCharLength(text, at);
  return at;
}

}  // namespace glimra
