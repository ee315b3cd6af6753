#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// The ANSI code page: the one encoding of every std::string of text in the
// library (markup, captions, hints, form descriptions, file names), which
// becomes Unicode only where Qt takes over (glyphs, window titles, files).
//
// It is UTF-8 unless the program chooses code page 1252 for stored data
// written in it. Choose once, at the start of main, before any text is
// handled: texts made in one code page are not converted when it changes,
// and the locale's names for days and months are taken in the code page in
// force when the first date is formatted.
//
//   glimra::SetAnsiCodePage(glimra::TCodePage::Windows1252);
//
// The values are the platform's code page numbers (GetACP).
enum class TCodePage : std::uint16_t { Windows1252 = 1252, Utf8 = 65001 };

GLIMRA_EXPORT void SetAnsiCodePage(TCodePage CodePage);
GLIMRA_EXPORT TCodePage GetAnsiCodePage();

// Every conversion between the library's text and Qt's strings goes through
// these two.
//
// UTF-8: a byte that does not begin a well-formed sequence (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a
// code beyond U+10FFFF) becomes one U+FFFD, and decoding goes on with the
// next byte; nothing past the end of the text is read. Back from Qt, a lone
// surrogate becomes U+FFFD; every other character is kept.
//
// Code page 1252: every byte is one character, and every byte survives the
// round trip. Back from Qt, a character outside the code page becomes "?".
GLIMRA_EXPORT QString AnsiToQString(std::string_view text);
GLIMRA_EXPORT std::string QStringToAnsi(const QString& text);

// Where text is cut by bytes, these keep a cut between characters. In
// code page 1252 every byte is a character; in UTF-8 a well-formed sequence
// is one character and every byte of an ill-formed one is a character of its
// own, as AnsiToQString counts them.

// The number of bytes of the character that starts at byte at (0 at the end).
GLIMRA_EXPORT std::size_t AnsiCharLength(std::string_view text, std::size_t at);
// The largest cut at or before byte limit that does not split a character;
// limit past the end means the whole text.
GLIMRA_EXPORT std::size_t AnsiCharBoundary(std::string_view text, std::size_t limit);
// The bytes of the first count characters, or of the whole text when it has
// fewer.
GLIMRA_EXPORT std::size_t AnsiPrefixLength(std::string_view text, std::size_t count);

}  // namespace glimra
