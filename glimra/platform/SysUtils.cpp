/*
 * Fills message patterns, converts between integers and text, and maps the case of ASCII letters
 * without consulting a locale. Parsing strips blanks, sign and base marker first, then one of two
 * helpers turns the remaining digits into an unsigned magnitude or nothing. The throwing
 * conversion is built on the optional one, so both accept the same texts.
 */
#include "glimra/platform/SysUtils.h"

namespace glimra {

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool placeholder = pattern[i] == '%' && i + 1 < pattern.size() &&
                             (pattern[i + 1] == 's' || pattern[i + 1] == 'd');
    // Once the arguments run out, placeholders are copied as they stand: "%s of %d" with the
    // single argument "3" gives "3 of %d". Inserted text is not scanned again.
    if (placeholder && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint32_t> ReadHex(std::string_view digits) {
  // Eight digits fill 32 bits exactly, so the loop cannot overflow.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}

// Magnitudes up to 2^31, which the negative end of the range needs.
std::optional<std::uint32_t> ReadDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps value small enough for 64 bits, however long the input is.
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // Only one sign is taken: "+-5" leaves "-5", which ReadDecimal rejects.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::string_view rest = text.substr(i);
  const bool hex = !rest.empty() && rest.front() == '$';
  const auto magnitude = hex ? ReadHex(rest.substr(1)) : ReadDecimal(rest, negative);
  if (!magnitude) return std::nullopt;
  // Eight hex digits may exceed the signed range; they wrap as 32-bit values do.
  const std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
  // "-2147483648" has magnitude 0x80000000, which negates to the same bits and so gives the lowest
  // value; "$FFFFFFFF" gives -1.
  return static_cast<std::int32_t>(bits);
}

std::int32_t StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError(FormatMessage("'%s' is not a valid integer value", {text}));
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpCase(c);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace glimra
