#include "glimra/platform/WinApi.h"

#include <QPainter>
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

// Lines end at CR, LF and CRLF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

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

// offset is the byte of the underlined character in the piece's bytes; the
// piece's glyphs count UTF-16 units, and the character may take several.
void AddUnderline(Line& line, const Piece& piece, std::string_view bytes, std::size_t offset,
                  const QFontMetrics& fm) {
  const auto before = static_cast<int>(AnsiToQString(bytes.substr(0, offset)).size());
  const QString glyph = GlyphText(bytes.substr(offset, AnsiCharLength(bytes, offset)));
  const std::int64_t x = piece.X + fm.horizontalAdvance(piece.Text, before);
  line.Underlines.push_back({x, fm.horizontalAdvance(glyph)});
}

Line LayoutLine(std::string_view bytes, UINT format, const TFontFacts& facts) {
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
  auto mark = marks.begin();
  while (start <= bytes.size()) {
    const std::size_t tab = expandTabs ? bytes.find('\t', start) : std::string_view::npos;
    const std::size_t end = tab == std::string_view::npos ? bytes.size() : tab;
    if (end > start) {
      const std::string_view pieceBytes = bytes.substr(start, end - start);
      Piece piece;
      piece.X = line.Width;
      piece.Text = GlyphText(pieceBytes);
      for (; mark != marks.end() && *mark < end; ++mark)
        AddUnderline(line, piece, pieceBytes, *mark - start, fm);
      line.Width += fm.horizontalAdvance(piece.Text);
      line.Pieces.push_back(std::move(piece));
    }
    if (tab == std::string_view::npos) break;
    // An underlined tab has no glyph to underline.
    if (mark != marks.end() && *mark == tab) ++mark;
    line.Width = (line.Width / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
  return line;
}

TShapedText Layout(std::string_view text, UINT format, const TFontFacts& facts) {
  TShapedText shaped;
  std::vector<Line>& lines = shaped.Lines;
  if (format & DT_SINGLELINE) {
    lines.push_back(LayoutLine(text, format, facts));
  } else {
    for (std::string_view part : SplitLines(text)) lines.push_back(LayoutLine(part, format, facts));
  }
  return shaped;
}

// The flags that change a layout. A flag that has nothing to act on in the
// text is dropped, so that measuring and drawing the same text, with their
// different formats, share one cached layout.
UINT LayoutFormat(std::string_view text, UINT format) {
  UINT layout = format & (DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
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
};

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
    if (std::abs(x) > kFar) continue;
    DrawPiece(d, piece, x, baseline);
  }
  const std::int64_t underlineTop = baseline + d.Facts.UnderlinePos;
  for (const TShapedUnderline& u : line.Underlines)
    d.Painter.fillRect(DeviceRect(left + u.X, underlineTop, left + u.X + u.Width,
                                  underlineTop + std::max(1, d.Facts.LineWidth)),
                       color);
}

void DrawLines(TDeviceContext& dc, const TShapedText& shaped, const TTextProbe& probe,
               const TRect& rect, UINT format, std::int64_t lineHeight) {
  const TFontFacts& facts = dc.FontFacts();
  QPainter& painter = dc.Painter();
  TDrawing d{painter, dc.Current(), facts, probe, GlyphsFit(painter)};
  const bool clip = !(format & DT_NOCLIP);
  if (clip) {
    painter.save();
    painter.setClipRect(DeviceRect(rect.Left, rect.Top, rect.Right, rect.Bottom),
                        Qt::IntersectClip);
  }
  if (!d.UseGlyphs) painter.setFont(d.State.font);
  std::int64_t top = FirstTop(rect, format, lineHeight);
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
  const TTextProbe probe(dc->Current().font, dc->Scale(), facts.KeyHash,
                         LayoutFormat(bytes, format), bytes);
  std::shared_ptr<const TShapedText> shaped = FindShapedText(probe);
  if (!shaped) shaped = KeepShapedText(probe, Layout(bytes, format, facts));
  const std::vector<Line>& lines = shaped->Lines;
  const std::int64_t lineHeight = LineHeight(format, facts);
  const std::int32_t height = Clamp32(lineHeight * static_cast<std::int64_t>(lines.size()));
  if (format & DT_CALCRECT) {
    std::int64_t width = 0;
    for (const Line& line : lines) width = std::max(width, line.Width);
    rect->Right = Wrap32(std::int64_t{rect->Left} + Clamp32(width));
    rect->Bottom = Wrap32(std::int64_t{rect->Top} + height);
    return height;
  }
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
