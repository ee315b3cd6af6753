#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QPaintDevice;

namespace glimra {

// The caches behind the text calls (DrawTextA, TCanvas::TextWidth,
// TextHeight and TextExtent): text laid out and shaped once per font,
// device scale, format and bytes, and the metrics of each font. They hold
// what the calls computed, so results are the same with or without them.
//
// They belong to the GUI thread, which is the only thread that measures or
// draws text; other threads must not call the text calls. Everything is
// dropped when the application's font, the font database or the system
// settings change (ClearTextCaches), since glyphs and metrics may then
// differ.

// What makes metrics and glyphs differ from one device to another.
struct TDeviceScale {
  int DpiX = 0;
  int DpiY = 0;
  double Ratio = 1;
  friend bool operator==(const TDeviceScale&, const TDeviceScale&) = default;
};
TDeviceScale ScaleOf(const QPaintDevice* device);

// The metrics a font has on a device, asked for on every run and line.
struct TFontFacts {
  TFontFacts(const QFont& font, const QPaintDevice* device);
  QFontMetrics Metrics;
  int Height;
  int Ascent;
  int Descent;
  int Leading;
  int AverageCharWidth;
  int UnderlinePos;
  int LineWidth;
  // The width of one space, which every run that ends a word asks for.
  int SpaceWidth;
  // The hash of the font and device scale, which every text probe reuses.
  std::size_t KeyHash = 0;
};
std::shared_ptr<const TFontFacts> FindFontFacts(const QFont& font, const QPaintDevice* device,
                                                const TDeviceScale& scale);

// Text as DrawTextA lays it out: lines of pieces between tab stops, at x
// from the start of the line, with the underlines of prefixed characters.
// The glyphs of a piece as drawText shapes and places them, with their
// origin on the baseline at the piece's start (platform/GlyphRuns).
struct TPieceGlyphs {
  QList<QGlyphRun> Runs;
  // How far drawText advances over the piece.
  qreal Width = 0;
  // Underline, strike-out and overline are drawn apart from the runs.
  bool OwnDecorations = false;
  // Decorated text whose lines glyph runs cannot place as drawText does is
  // drawn with drawText.
  bool AsText = false;
};
struct TShapedPiece {
  std::int64_t X = 0;
  std::int64_t Width = 0;
  QString Text;
  // Shaped when the piece is first drawn.
  mutable std::optional<TPieceGlyphs> Glyphs;
};
struct TShapedUnderline {
  std::int64_t X = 0;
  std::int64_t Width = 0;
};
struct TShapedLine {
  std::vector<TShapedPiece> Pieces;
  std::vector<TShapedUnderline> Underlines;
  std::int64_t Width = 0;
  // Long text is cut into pieces of bounded length; a draw shapes only
  // those that reach what the device shows.
  bool Cut = false;
};
struct TShapedText {
  std::vector<TShapedLine> Lines;
};

// Everything that changes how a text is laid out and shaped. Format holds
// only the flags that change the layout.
struct TTextProbe {
  TTextProbe(const QFont& font, const TDeviceScale& scale, std::size_t fontHash,
             std::uint32_t format, std::string_view bytes);
  const QFont& Font;
  TDeviceScale Scale;
  std::uint32_t Format;
  std::string_view Bytes;
  std::size_t Hash;
};

std::shared_ptr<const TShapedText> FindShapedText(const TTextProbe& probe);
// Whether text for probe is kept once laid out: long texts are not.
bool KeepsShapedText(const TTextProbe& probe);
// The size of a text measured without being kept: its widest line and its
// number of lines.
struct TTextExtent {
  std::int64_t Width = 0;
  std::int64_t Lines = 0;
};
// The extent of the last long text measured, when probe names it.
std::optional<TTextExtent> FindLongExtent(const TTextProbe& probe);
void KeepLongExtent(const TTextProbe& probe, TTextExtent extent);

// Keeps text for probe when it is small enough to be worth keeping, and
// hands it back either way.
std::shared_ptr<const TShapedText> KeepShapedText(const TTextProbe& probe, TShapedText text);
// The estimated bytes of one shaped text; Charge adds those of its glyphs
// once they are made.
std::size_t ShapedTextBytes(const TShapedText& text, std::size_t keyBytes);
std::size_t GlyphBytes(const TPieceGlyphs& glyphs);
void ChargeShapedText(const TTextProbe& probe, std::size_t extraBytes);

// The stated memory cap of the shaped-text cache: estimated bytes of keys,
// texts and glyphs together. Texts longer than kLongText bytes are laid out
// on every call instead, so that one long text cannot push out the rest.
inline constexpr std::size_t kTextCacheCapBytes = std::size_t{2} << 20;
inline constexpr std::size_t kLongText = 4096;
// The font-metrics cache keeps at most this many fonts.
inline constexpr std::size_t kFontFactsCap = 256;

struct TTextCacheStats {
  std::size_t Entries = 0;
  std::size_t Bytes = 0;
  std::size_t CapBytes = 0;
  std::uint64_t Evictions = 0;
  std::size_t Fonts = 0;
  // Work done by the text calls since the caches were last cleared, in
  // UTF-16 units: measured by the font's metrics, and shaped into glyphs to
  // be drawn; and the most units handed to Qt in one measure or shaping.
  std::uint64_t MeasuredUnits = 0;
  std::uint64_t ShapedUnits = 0;
  std::size_t LongestShaping = 0;
};
TTextCacheStats TextCacheStats();
// The text calls report their work here.
void CountMeasuredUnits(std::size_t units);
void CountShapedUnits(std::size_t units);

// Drops every shaped text and font's metrics, and starts a new font epoch.
void ClearTextCaches();
// Counts ClearTextCaches calls, so that holders of font values know when
// theirs are stale.
std::uint64_t FontEpoch();
// For tests: a smaller or larger cap, evicting at once what no longer fits.
void SetTextCacheCap(std::size_t bytes);

}  // namespace glimra
