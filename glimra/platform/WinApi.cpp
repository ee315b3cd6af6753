#include "glimra/platform/WinApi.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/GlyphRuns.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/TextCache.h"

namespace glimra {

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, kInt32Min, kInt32Max));
}

std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Half of a signed difference, rounded toward minus infinity, so that a text
// larger than its rectangle overhangs both edges alike.
std::int64_t FloorHalf(std::int64_t value) {
  return value >= 0 ? value / 2 : -((1 - value) / 2);
}

// Text far outside any real device is not handed to Qt, whose glyph
// positions are fixed-point numbers that overflow around 2^25.
constexpr std::int64_t kFar = std::int64_t{1} << 24;

using Line = TShapedLine;
using Piece = TShapedPiece;

// "&x" shows x underlined and "&&" one "&"; a "&" that ends the line
// prefixes nothing and is dropped. marks receives the positions of the
// underlined characters in the result.
std::string StripPrefixes(std::string_view text, std::vector<std::size_t>& marks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) break;
    if (text[i] != '&') marks.push_back(out.size());
    out += text[i];
  }
  return out;
}

// Characters that format the text, and are not its glyphs, are set as blanks
// so that measuring and drawing agree whatever the font has for them.
QString GlyphText(std::string_view bytes) {
  QString text = AnsiToQString(bytes);
  for (QChar& c : text)
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  return text;
}

// Text is laid out in pieces of bounded length: marks piled on one base
// cost more than their number to shape, Qt's fixed-point advances overflow
// past 2^25 pixels, and a draw then shapes only the pieces it can show.
// A stretch of up to kLongPiece units stays one piece, so that its width is
// exactly Qt's.
constexpr qsizetype kLongPiece = 1024;
constexpr qsizetype kPieceUnits = 512;

// Where the piece of text that begins at start ends: after the last blank in
// the second half of its room, else at the last grapheme boundary there,
// else at the room's end, never inside a surrogate pair.
qsizetype PieceEnd(const QString& text, qsizetype start) {
  const qsizetype limit = start + kPieceUnits;
  if (limit >= text.size()) return text.size();
  const qsizetype half = start + kPieceUnits / 2;
  for (qsizetype i = limit; i > half; --i)
    if (text[i - 1] == u' ') return i;
  // One unit past the room, so that the room's end is not taken for the end
  // of the text.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + start,
                                kPieceUnits + 1);
  graphemes.setPosition(kPieceUnits);
  const qsizetype boundary =
      graphemes.isAtBoundary() ? kPieceUnits : graphemes.toPreviousBoundary();
  if (boundary > kPieceUnits / 2) return start + boundary;
  if (text[limit - 1].isHighSurrogate() && text[limit].isLowSurrogate()) return limit - 1;
  return limit;
}

// The underlined characters of one stretch: byte offsets in it, turned into
// UTF-16 positions in one forward walk.
class TMarkWalk {
 public:
  TMarkWalk(std::string_view bytes, const std::size_t* begin, const std::size_t* end,
            std::size_t base)
      : bytes_(bytes), next_(begin), end_(end), base_(base) {}
  // Whether a mark lies before UTF-16 position limit; Position and Offset
  // then describe it until Advance.
  bool Before(qsizetype limit) {
    if (next_ == end_) return false;
    const std::size_t offset = *next_ - base_;
    units_ += AnsiToQString(bytes_.substr(walked_, offset - walked_)).size();
    walked_ = offset;
    return units_ < limit;
  }
  qsizetype Position() const { return units_; }
  std::size_t Offset() const { return walked_; }
  void Advance() { ++next_; }

 private:
  std::string_view bytes_;
  const std::size_t* next_;
  const std::size_t* end_;
  std::size_t base_;
  std::size_t walked_ = 0;
  qsizetype units_ = 0;
};

std::int64_t Advance(const QFontMetrics& fm, const QString& text, int length = -1) {
  CountMeasuredUnits(length < 0 ? text.size() : length);
  return length < 0 ? fm.horizontalAdvance(text) : fm.horizontalAdvance(text, length);
}

// How a line is laid out: with its pieces and underlines (to be drawn) or
// only measured; and for a draw that nothing keeps, the x beyond which
// nothing can be seen, past which the line is not laid out.
struct TLayoutRule {
  bool Keep = true;
  std::int64_t StopAt = std::numeric_limits<std::int64_t>::max();
};

// The text of a stretch a window of bytes at a time, so that a long one is
// never held whole beside its pieces. Units are counted from the stretch's
// start; Text holds those from Base on.
class TStretchText {
 public:
  explicit TStretchText(std::string_view bytes) : bytes_(bytes) {}
  // Reads on until more than count units from unit at are held, or all are.
  void Hold(qsizetype at, qsizetype count) {
    static constexpr std::size_t kWindowBytes = std::size_t{64} << 10;
    while (read_ < bytes_.size() && base_ + text_.size() - at <= count) {
      const std::size_t end = AnsiCharBoundary(bytes_, read_ + kWindowBytes);
      text_ += GlyphText(bytes_.substr(read_, end - read_));
      read_ = end;
    }
  }
  // Forgets the units before at once they are many.
  void Drop(qsizetype at) {
    if (at - base_ < (qsizetype{64} << 10)) return;
    text_.remove(0, at - base_);
    base_ = at;
  }
  const QString& Text() const { return text_; }
  qsizetype Base() const { return base_; }
  qsizetype End() const { return base_ + text_.size(); }

 private:
  std::string_view bytes_;
  std::size_t read_ = 0;
  QString text_;
  qsizetype base_ = 0;
};

// Lays out the text between two tab stops at the line's width. marks holds
// the underlined characters' byte offsets in the line, from base on.
void AddStretch(Line& line, std::string_view bytes, std::size_t base, const std::size_t*& mark,
                const std::size_t* marksEnd, const QFontMetrics& fm, const TLayoutRule& rule) {
  const std::size_t* endOfStretch = mark;
  while (endOfStretch != marksEnd && *endOfStretch < base + bytes.size()) ++endOfStretch;
  TMarkWalk walk(bytes, mark, endOfStretch, base);
  mark = endOfStretch;
  // No UTF-16 unit takes more than three bytes.
  TStretchText source(bytes);
  source.Hold(0, bytes.size() > 3 * kLongPiece ? kPieceUnits : kLongPiece);
  const bool cut = source.End() > kLongPiece;
  line.Cut |= cut && rule.Keep;
  for (qsizetype start = 0; start < source.End() && line.Width <= rule.StopAt;) {
    source.Hold(start, kPieceUnits);
    const QString& text = source.Text();
    const qsizetype from = start - source.Base();
    const qsizetype end = cut ? source.Base() + PieceEnd(text, from) : source.End();
    Piece piece;
    piece.X = line.Width;
    piece.Text = cut ? text.mid(from, end - start) : text;
    piece.Width = Advance(fm, piece.Text);
    for (; rule.Keep && walk.Before(end); walk.Advance()) {
      const std::size_t at = walk.Offset();
      const QString glyph = GlyphText(bytes.substr(at, AnsiCharLength(bytes, at)));
      const std::int64_t x =
          piece.X + Advance(fm, piece.Text, static_cast<int>(walk.Position() - start));
      line.Underlines.push_back({x, Advance(fm, glyph)});
    }
    line.Width += piece.Width;
    if (rule.Keep) line.Pieces.push_back(std::move(piece));
    start = end;
    source.Drop(start);
  }
}

Line LayoutLine(std::string_view bytes, UINT format, const TFontFacts& facts,
                const TLayoutRule& rule) {
  const QFontMetrics& fm = facts.Metrics;
  std::vector<std::size_t> marks;
  std::string stripped;
  if (!(format & DT_NOPREFIX) && bytes.find('&') != std::string_view::npos) {
    stripped = StripPrefixes(bytes, marks);
    bytes = stripped;
  }
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  // The width an edit control would use is the font's own average width, so
  // DT_EDITCONTROL gives the same tab stops: a run measured without it and
  // advanced over with it then ends at the same place.
  const std::int64_t tabWidth = std::max(1, 8 * facts.AverageCharWidth);
  Line line;
  std::size_t start = 0;
  const std::size_t* mark = marks.data();
  const std::size_t* const marksEnd = mark + marks.size();
  while (start <= bytes.size()) {
    const std::size_t tab = expandTabs ? bytes.find('\t', start) : std::string_view::npos;
    const std::size_t end = tab == std::string_view::npos ? bytes.size() : tab;
    if (end > start)
      AddStretch(line, bytes.substr(start, end - start), start, mark, marksEnd, fm, rule);
    if (tab == std::string_view::npos || line.Width > rule.StopAt) break;
    // An underlined tab has no glyph to underline.
    if (mark != marksEnd && *mark == tab) ++mark;
    line.Width = (line.Width / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
  return line;
}

// How wide text is once laid out on a line of its own.
std::int64_t WordAdvance(std::string_view bytes, UINT format, const TFontFacts& facts) {
  std::vector<std::size_t> marks;
  if (!(format & DT_NOPREFIX) && bytes.find('&') != std::string_view::npos)
    return facts.Metrics.horizontalAdvance(GlyphText(StripPrefixes(bytes, marks)));
  return facts.Metrics.horizontalAdvance(GlyphText(bytes));
}

// The bytes of the next character, a prefix and its character counted as one.
std::size_t UnitLength(std::string_view text, std::size_t at, UINT format) {
  std::size_t length = AnsiCharLength(text, at);
  if (!(format & DT_NOPREFIX) && text[at] == '&' && at + 1 < text.size())
    length += AnsiCharLength(text, at + 1);
  return std::max<std::size_t>(1, std::min(length, text.size() - at));
}

// The longest start of a word that fits in width, at least one character.
std::size_t FittingStart(std::string_view word, std::int64_t width, UINT format,
                         const TFontFacts& facts) {
  std::size_t end = UnitLength(word, 0, format);
  std::int64_t taken = WordAdvance(word.substr(0, end), format, facts);
  while (end < word.size()) {
    const std::size_t unit = UnitLength(word, end, format);
    taken += WordAdvance(word.substr(end, unit), format, facts);
    if (taken > width) break;
    end += unit;
  }
  return end;
}

// Breaks one line of text into lines no wider than width, as DT_WORDBREAK
// does: at blanks, which the break swallows, and a word wider than a line
// where it must. Words are measured one at a time and a long word is cut in
// one pass, so the cost is linear in the text. Blanks that begin the text
// are kept.
void BreakLine(std::string_view text, std::int64_t width, UINT format, const TFontFacts& facts,
               const TLayoutRule& rule, std::vector<Line>& lines) {
  std::size_t lineStart = 0;
  std::size_t lineEnd = 0;  // past the last word placed on the line
  std::int64_t used = 0;
  bool empty = true;
  const auto flush = [&] {
    lines.push_back(
        LayoutLine(text.substr(lineStart, lineEnd - lineStart), format, facts, rule));
    empty = true;
  };
  std::size_t at = 0;
  for (std::size_t wordStart; (wordStart = text.find_first_not_of(' ', at)) != text.npos;) {
    const std::size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
    // The first word of the text takes the blanks before it along.
    const std::size_t from = at == 0 ? 0 : wordStart;
    std::string_view word = text.substr(from, wordEnd - from);
    const std::int64_t gap = facts.SpaceWidth * static_cast<std::int64_t>(wordStart - lineEnd);
    const std::int64_t wide = WordAdvance(word, format, facts);
    at = wordEnd;
    if (!empty && used + gap + wide <= width) {
      used += gap + wide;
      lineEnd = wordEnd;
      continue;
    }
    if (!empty) flush();
    lineStart = from;
    if (wide > width) {
      // Each cut is measured once; what is left of the word fits and begins
      // the next line.
      for (std::size_t cut; (cut = FittingStart(word, width, format, facts)) < word.size();) {
        lineEnd = lineStart + cut;
        flush();
        lineStart = lineEnd;
        word.remove_prefix(cut);
      }
    }
    lineEnd = wordEnd;
    used = lineStart == from ? wide : WordAdvance(word, format, facts);
    empty = false;
  }
  if (!empty) flush();
}

// Lines end at CR, LF and CRLF; fn sees each line's text in turn.
template <typename Fn>
void ForEachLine(std::string_view text, UINT format, Fn fn) {
  if (format & DT_SINGLELINE) {
    fn(text);
    return;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    fn(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  fn(text.substr(start));
}

// width is the rectangle's, which only DT_WORDBREAK reads.
TShapedText Layout(std::string_view text, UINT format, const TFontFacts& facts, std::int64_t width,
                   const TLayoutRule& rule) {
  TShapedText shaped;
  std::vector<Line>& lines = shaped.Lines;
  const bool breaks = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  ForEachLine(text, format, [&](std::string_view part) {
    if (!breaks) {
      lines.push_back(LayoutLine(part, format, facts, rule));
      return;
    }
    const std::size_t before = lines.size();
    BreakLine(part, width, format, facts, rule, lines);
    // A line of blanks only is still a line.
    if (lines.size() == before) lines.push_back(LayoutLine({}, format, facts, rule));
  });
  return shaped;
}

// The widest line and the number of lines, without keeping what was laid
// out: a measure of a long text that no cache keeps holds no more than a
// window of its text.
TTextExtent MeasureText(std::string_view text, UINT format, const TFontFacts& facts) {
  // Short lines that come again are measured once.
  static constexpr std::size_t kShortLine = 64;
  static constexpr std::size_t kKnownLines = 4096;
  std::unordered_map<std::string_view, std::int64_t> known;
  TTextExtent size;
  ForEachLine(text, format, [&](std::string_view part) {
    ++size.Lines;
    const bool isShort = part.size() <= kShortLine;
    if (const auto it = isShort ? known.find(part) : known.end(); it != known.end()) {
      size.Width = std::max(size.Width, it->second);
      return;
    }
    const std::int64_t width = LayoutLine(part, format, facts, {false}).Width;
    if (isShort && known.size() < kKnownLines) known.emplace(part, width);
    size.Width = std::max(size.Width, width);
  });
  return size;
}

// The flags that change a layout. A flag that has nothing to act on in the
// text is dropped, so that measuring and drawing the same text, with their
// different formats, share one cached layout.
UINT LayoutFormat(std::string_view text, UINT format) {
  UINT layout = format & (DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
  // A single line never breaks.
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) layout |= DT_WORDBREAK;
  bool breaks = false, prefixes = false, tabs = false;
  for (const char c : text) {
    breaks |= c == '\r' || c == '\n';
    prefixes |= c == '&';
    tabs |= c == '\t';
  }
  if (!breaks) layout &= ~DT_SINGLELINE;
  if (!prefixes) layout |= DT_NOPREFIX;
  if (!tabs) layout &= ~DT_EXPANDTABS;
  return layout;
}

std::int64_t LineHeight(UINT format, const TFontFacts& facts) {
  std::int64_t height = facts.Height;
  if (format & DT_EXTERNALLEADING) height += std::max(0, facts.Leading);
  return height;
}

const TPieceGlyphs& GlyphsOf(const Piece& piece, const QFont& font, QPaintDevice* device,
                             const TTextProbe& probe) {
  if (!piece.Glyphs) {
    CountShapedUnits(piece.Text.size());
    piece.Glyphs = ShapePiece(piece.Text, font, device);
    ChargeShapedText(probe, GlyphBytes(*piece.Glyphs));
  }
  return *piece.Glyphs;
}

std::int64_t LineLeft(const TRect& rect, const Line& line, UINT format) {
  if (format & DT_CENTER)
    return rect.Left + FloorHalf(std::int64_t{rect.Right} - rect.Left - line.Width);
  if (format & DT_RIGHT) return std::int64_t{rect.Right} - line.Width;
  return rect.Left;
}

// The top of the first line: single lines may sit on the bottom edge or in
// the middle, text of several lines always starts at the top.
std::int64_t FirstTop(const TRect& rect, UINT format, std::int64_t lineHeight) {
  if (!(format & DT_SINGLELINE)) return rect.Top;
  if (format & DT_BOTTOM) return std::int64_t{rect.Bottom} - lineHeight;
  if (format & DT_VCENTER)
    return rect.Top + FloorHalf(std::int64_t{rect.Bottom} - rect.Top - lineHeight);
  return rect.Top;
}

// The logical area glyphs drawn at a place inside it may reach the device
// from. Glyphs may reach past their advances and lines, but not by more than
// a few ems.
struct TReach {
  std::int64_t Left, Top, Right, Bottom;
};
std::optional<TReach> ReachOf(TDeviceContext& dc, const TRect& rect, bool clip,
                              const TFontFacts& facts) {
  QRect area = dc.VisibleArea();
  if (clip) area &= DeviceRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
  if (area.isEmpty()) return std::nullopt;
  const std::int64_t margin = 4 * std::int64_t{std::max(facts.Height, 1)};
  return TReach{std::int64_t{area.left()} - margin, std::int64_t{area.top()} - margin,
                std::int64_t{area.right()} + margin, std::int64_t{area.bottom()} + margin};
}

// What one DrawTextA call draws with: the painter, the device state, the
// font's metrics and the key of its cached layout.
struct TDrawing {
  QPainter& Painter;
  const TDeviceContext::State& State;
  const TFontFacts& Facts;
  const TTextProbe& Probe;
  // Cached glyphs are placed by whole-pixel translation only; under any
  // other transform drawText shapes and places them itself.
  bool UseGlyphs = false;
  // Where what a piece draws may reach the device: a piece of a cut line
  // wholly outside is not shaped.
  std::optional<TReach> Reach;
};

bool OutOfReach(const TDrawing& d, const Line& line, const Piece& piece, std::int64_t x) {
  if (!line.Cut || !d.Reach) return false;
  return x + piece.Width < d.Reach->Left || x > d.Reach->Right;
}

bool GlyphsFit(const QPainter& painter) {
  const QTransform device = painter.deviceTransform();
  return device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
         device.dy() == std::floor(device.dy());
}

void DrawPiece(TDrawing& d, const Piece& piece, std::int64_t x, std::int64_t baseline) {
  const QPoint origin(static_cast<int>(x), static_cast<int>(baseline));
  if (!d.UseGlyphs) {
    d.Painter.drawText(origin, piece.Text);
    return;
  }
  DrawPieceGlyphs(d.Painter, origin, piece.Text, d.State.font,
                  GlyphsOf(piece, d.State.font, d.Painter.device(), d.Probe));
}

void DrawLine(TDrawing& d, const Line& line, std::int64_t left, std::int64_t top,
              std::int64_t baseline, std::int64_t lineHeight) {
  if (d.State.bkMode == OPAQUE)
    d.Painter.fillRect(DeviceRect(left, top, left + line.Width, top + lineHeight),
                       ColorToQColor(d.State.bkColor));
  if (std::abs(baseline) > kFar) return;
  const QColor color = ColorToQColor(d.State.textColor);
  // Glyphs take only the pen's colour; setting an equal pen again costs more
  // than the glyphs of a short word.
  const QPen& pen = d.Painter.pen();
  if (pen.style() != Qt::SolidLine || pen.color() != color) d.Painter.setPen(color);
  for (const Piece& piece : line.Pieces) {
    const std::int64_t x = left + piece.X;
    if (std::abs(x) > kFar || OutOfReach(d, line, piece, x)) continue;
    DrawPiece(d, piece, x, baseline);
  }
  const std::int64_t underlineTop = baseline + d.Facts.UnderlinePos;
  for (const TShapedUnderline& u : line.Underlines)
    d.Painter.fillRect(DeviceRect(left + u.X, underlineTop, left + u.X + u.Width,
                                  underlineTop + std::max(1, d.Facts.LineWidth)),
                       color);
}

// Draws the lines of shaped, the first of which is line firstLine of the
// text.
void DrawLines(TDeviceContext& dc, const TShapedText& shaped, const TTextProbe& probe,
               const TRect& rect, UINT format, std::int64_t lineHeight,
               std::int64_t firstLine = 0) {
  const TFontFacts& facts = dc.FontFacts();
  QPainter& painter = dc.Painter();
  TDrawing d{painter, dc.Current(), facts, probe, GlyphsFit(painter), std::nullopt};
  const bool clip = !(format & DT_NOCLIP);
  if (clip) {
    painter.save();
    painter.setClipRect(DeviceRect(rect.Left, rect.Top, rect.Right, rect.Bottom),
                        Qt::IntersectClip);
  }
  if (!d.UseGlyphs) painter.setFont(d.State.font);
  if (std::any_of(shaped.Lines.begin(), shaped.Lines.end(), [](const Line& l) { return l.Cut; }))
    d.Reach = ReachOf(dc, rect, clip, facts);
  std::int64_t top = FirstTop(rect, format, lineHeight) + firstLine * lineHeight;
  for (const Line& line : shaped.Lines) {
    // A line on the bottom edge keeps its descent there; any external leading
    // lies above the glyphs.
    const bool onBottom = (format & DT_SINGLELINE) && (format & DT_BOTTOM);
    const std::int64_t baseline =
        onBottom ? std::int64_t{rect.Bottom} - facts.Descent : top + facts.Ascent;
    DrawLine(d, line, LineLeft(rect, line, format), top, baseline, lineHeight);
    top += lineHeight;
  }
  if (clip) painter.restore();
}

// A long text is measured in full only once in a row: a renderer measures a
// run, and asks for its advance again once it has drawn it.
TTextExtent LongTextExtent(const TTextProbe& probe, const TFontFacts& facts) {
  if (const std::optional<TTextExtent> known = FindLongExtent(probe)) return *known;
  const TTextExtent extent = MeasureText(probe.Bytes, probe.Format, facts);
  KeepLongExtent(probe, extent);
  return extent;
}

// A left-aligned draw need not lay out what lies beyond what it can show.
TLayoutRule VisibleRule(TDeviceContext& dc, const TRect& rect, UINT format,
                        const TFontFacts& facts) {
  TLayoutRule rule;
  if (format & (DT_CENTER | DT_RIGHT)) return rule;
  if (const auto reach = ReachOf(dc, rect, !(format & DT_NOCLIP), facts))
    rule.StopAt = reach->Right - rect.Left;
  return rule;
}

// A long text that no cache keeps, laid out for a draw: only the lines that
// can show, the first of which is line First of Count.
struct TVisibleLines {
  TShapedText Shaped;
  std::int64_t First = 0;
  std::int64_t Count = 0;
};
TVisibleLines LayoutVisible(TDeviceContext& dc, const TTextProbe& probe, const TRect& rect,
                            UINT format, const TFontFacts& facts, std::int64_t lineHeight) {
  const TLayoutRule rule = VisibleRule(dc, rect, format, facts);
  std::int64_t first = 0;
  std::int64_t last = std::numeric_limits<std::int64_t>::max();
  const std::optional<TReach> reach = ReachOf(dc, rect, !(format & DT_NOCLIP), facts);
  // Several lines always start at the top.
  if (reach && !(probe.Format & DT_SINGLELINE) && lineHeight > 0) {
    first = std::max<std::int64_t>(0, (reach->Top - rect.Top) / lineHeight - 1);
    last = std::max<std::int64_t>(-1, (reach->Bottom - rect.Top) / lineHeight + 1);
  }
  TVisibleLines visible;
  visible.First = first;
  ForEachLine(probe.Bytes, probe.Format, [&](std::string_view part) {
    if (visible.Count >= first && visible.Count <= last)
      visible.Shaped.Lines.push_back(LayoutLine(part, probe.Format, facts, rule));
    ++visible.Count;
  });
  return visible;
}

int SetCalcRect(TRect& rect, const TTextExtent& size, std::int64_t lineHeight) {
  const std::int32_t height = Clamp32(lineHeight * size.Lines);
  rect.Right = Wrap32(std::int64_t{rect.Left} + Clamp32(size.Width));
  rect.Bottom = Wrap32(std::int64_t{rect.Top} + height);
  return height;
}

// Regions live in one table; a handle is its key and never 0.
class RegionTable {
 public:
  HRGN Add(QRegion region) {
    std::lock_guard guard(mutex_);
    do {
      ++next_;
    } while (next_ == 0 || regions_.count(next_) != 0);
    regions_.emplace(next_, std::move(region));
    return next_;
  }
  std::optional<QRegion> Find(HRGN handle) {
    std::lock_guard guard(mutex_);
    const auto it = regions_.find(handle);
    if (it == regions_.end()) return std::nullopt;
    return it->second;
  }
  bool Remove(HRGN handle) {
    std::lock_guard guard(mutex_);
    return regions_.erase(handle) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<HRGN, QRegion> regions_;
  HRGN next_ = 0;
};

RegionTable& Regions() {
  static RegionTable table;
  return table;
}

int RegionKind(const QRegion& region) {
  if (region.isEmpty()) return NULLREGION;
  return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int DrawTextA(HDC dc, const char* text, int count, TRect* rect, UINT format) {
  if (!dc || !text || !rect) return 0;
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  const std::string_view bytes(text, length);
  const TFontFacts& facts = dc->FontFacts();
  const UINT layout = LayoutFormat(bytes, format);
  const std::int64_t width = std::int64_t{rect->Right} - rect->Left;
  // Broken text is kept by its width as well: the key is the text with the
  // width after it.
  std::string keyed;
  std::string_view key = bytes;
  if (layout & DT_WORDBREAK) {
    keyed.reserve(bytes.size() + 1 + sizeof width);
    keyed.append(bytes).push_back('\0');
    keyed.append(reinterpret_cast<const char*>(&width), sizeof width);
    key = keyed;
  }
  const TTextProbe probe(dc->Current().font, dc->Scale(), facts.KeyHash, layout, key);
  std::shared_ptr<const TShapedText> shaped = FindShapedText(probe);
  const std::int64_t lineHeight = LineHeight(format, facts);
  // Broken text is laid out whole, since where a line breaks hangs on the
  // lines before it.
  if (!shaped && !(layout & DT_WORDBREAK) && !KeepsShapedText(probe)) {
    if (format & DT_CALCRECT) return SetCalcRect(*rect, LongTextExtent(probe, facts), lineHeight);
    const TVisibleLines visible = LayoutVisible(*dc, probe, *rect, format, facts, lineHeight);
    DrawLines(*dc, visible.Shaped, probe, *rect, format, lineHeight, visible.First);
    return Clamp32(lineHeight * visible.Count);
  }
  if (!shaped) shaped = KeepShapedText(probe, Layout(bytes, format, facts, width, {}));
  const std::vector<Line>& lines = shaped->Lines;
  if (format & DT_CALCRECT) {
    TTextExtent size{0, static_cast<std::int64_t>(lines.size())};
    for (const Line& line : lines) size.Width = std::max(size.Width, line.Width);
    return SetCalcRect(*rect, size, lineHeight);
  }
  const std::int32_t height = Clamp32(lineHeight * static_cast<std::int64_t>(lines.size()));
  DrawLines(*dc, *shaped, probe, *rect, format, lineHeight);
  return height;
}

int SetBkMode(HDC dc, int mode) {
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->Current().bkMode, mode);
}

int GetBkMode(HDC dc) {
  return dc ? dc->Current().bkMode : 0;
}

TColor SetBkColor(HDC dc, TColor color) {
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->Current().bkColor, color);
}

TColor SetTextColor(HDC dc, TColor color) {
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->Current().textColor, color);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  static constexpr int kLimit = 1 << 27;
  auto bound = [](int v) { return std::clamp(v, -kLimit, kLimit); };
  const int l = bound(std::min(left, right)), r = bound(std::max(left, right));
  const int t = bound(std::min(top, bottom)), b = bound(std::max(top, bottom));
  return Regions().Add(l < r && t < b ? QRegion(l, t, r - l, b - t) : QRegion());
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return RGN_ERROR;
  if (region == 0) {
    dc->Current().clip.reset();
    return SIMPLEREGION;
  }
  std::optional<QRegion> copy = Regions().Find(region);
  if (!copy) return RGN_ERROR;
  const int kind = RegionKind(*copy);
  dc->Current().clip = std::move(copy);
  return kind;
}

int GetClipBox(HDC dc, TRect* rect) {
  if (!dc || !rect) return RGN_ERROR;
  const QRect area = dc->VisibleArea();
  if (area.isEmpty()) {
    *rect = TRect{};
    return NULLREGION;
  }
  *rect = TRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  return dc->Current().clip && dc->Current().clip->rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

BOOL RectVisible(HDC dc, const TRect* rect) {
  if (!dc || !rect) return false;
  const QRect area = DeviceRect(*rect);
  return !area.isEmpty() && dc->Reaches(area) ? true : false;
}

BOOL DeleteObject(HGDIOBJ object) {
  return Regions().Remove(object) ? true : false;
}

int SaveDC(HDC dc) {
  return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC dc, int savedDC) {
  return dc && dc->Restore(savedDC) ? true : false;
}

BOOL DrawFocusRect(HDC dc, const TRect* rect) {
  if (!dc || !rect) return false;
  const QRect r = DeviceRect(*rect);
  if (r.isEmpty()) return true;
  QPainter& painter = dc->Painter();
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  // Each pixel is inverted at most once, corners included.
  auto dot = [&painter](int x, int y) { painter.fillRect(x, y, 1, 1, Qt::black); };
  for (int x = r.left(); x <= r.right(); x += 2) {
    dot(x, r.top());
    if (r.bottom() != r.top()) dot(x, r.bottom());
  }
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    dot(r.left(), y);
    if (r.right() != r.left()) dot(r.right(), y);
  }
  painter.restore();
  return true;
}

BOOL InflateRect(TRect* rect, int dx, int dy) {
  if (!rect) return false;
  rect->Left = Wrap32(std::int64_t{rect->Left} - dx);
  rect->Top = Wrap32(std::int64_t{rect->Top} - dy);
  rect->Right = Wrap32(std::int64_t{rect->Right} + dx);
  rect->Bottom = Wrap32(std::int64_t{rect->Bottom} + dy);
  return true;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = std::int64_t{number} * numerator;
  const std::int64_t half = std::abs(std::int64_t{denominator}) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t{denominator});
  const std::int64_t result = negative ? -magnitude : magnitude;
  if (result < kInt32Min || result > kInt32Max) return -1;
  return static_cast<int>(result);
}

}  // namespace glimra
