#include "glimra/platform/Graphics.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/FontSubstitutes.h"
#include "glimra/platform/LruCache.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/TextCache.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

struct SystemColorRole {
  bool exists;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

constexpr SystemColorRole Role(QPalette::ColorRole role) {
  return {true, QPalette::Active, role};
}
constexpr SystemColorRole Disabled(QPalette::ColorRole role) {
  return {true, QPalette::Disabled, role};
}
constexpr SystemColorRole kNoColor{false, QPalette::Active, QPalette::NoRole};

// Windows system-colour indices 0..30 and the palette roles that play their
// parts on this desktop. Index 25 is unassigned on Windows too.
constexpr std::array<SystemColorRole, 31> kSystemColors = {
    Role(QPalette::Midlight),         // 0 scroll bar
    Role(QPalette::Dark),             // 1 desktop
    Role(QPalette::Highlight),        // 2 active caption
    Role(QPalette::Mid),              // 3 inactive caption
    Role(QPalette::Window),           // 4 menu
    Role(QPalette::Base),             // 5 window
    Role(QPalette::Shadow),           // 6 window frame
    Role(QPalette::WindowText),       // 7 menu text
    Role(QPalette::Text),             // 8 window text
    Role(QPalette::HighlightedText),  // 9 caption text
    Role(QPalette::Button),           // 10 active border
    Role(QPalette::Button),           // 11 inactive border
    Role(QPalette::Mid),              // 12 application workspace
    Role(QPalette::Highlight),        // 13 highlight
    Role(QPalette::HighlightedText),  // 14 highlighted text
    Role(QPalette::Button),           // 15 button face
    Role(QPalette::Dark),             // 16 button shadow
    Disabled(QPalette::Text),         // 17 grey text
    Role(QPalette::ButtonText),       // 18 button text
    Disabled(QPalette::WindowText),   // 19 inactive caption text
    Role(QPalette::Light),            // 20 button highlight
    Role(QPalette::Shadow),           // 21 3D dark shadow
    Role(QPalette::Midlight),         // 22 3D light
    Role(QPalette::ToolTipText),      // 23 tooltip text
    Role(QPalette::ToolTipBase),      // 24 tooltip background
    kNoColor,                         // 25
    Role(QPalette::Link),             // 26 hot-tracked item
    Role(QPalette::Highlight),        // 27 active caption gradient
    Role(QPalette::Mid),              // 28 inactive caption gradient
    Role(QPalette::Highlight),        // 29 menu highlight
    Role(QPalette::Window),           // 30 menu bar
};

const QPalette*& ScopedPalette() {
  static const QPalette* palette = nullptr;
  return palette;
}

QColor SystemColorToQColor(std::uint32_t index) {
  if (index >= kSystemColors.size() || !kSystemColors[index].exists) return QColor(Qt::black);
  const SystemColorRole& entry = kSystemColors[index];
  const QPalette* scoped = ScopedPalette();
  return (scoped ? *scoped : QGuiApplication::palette()).color(entry.group, entry.role);
}

constexpr std::int32_t kDefaultFontHeight = 11;
constexpr std::int64_t kMaxGlyphPixels = 1024;

// Glyph height in pixels for a font height: negative heights are character
// heights, positive ones cell heights, which include the internal leading.
int GlyphPixels(std::int32_t height, const QFont& probe) {
  std::int64_t pixels = height;
  if (height == 0) pixels = kDefaultFontHeight;
  if (height < 0) pixels = -std::int64_t{height};
  if (height > 0) {
    QFont reference = probe;
    reference.setPixelSize(100);
    const int cell = QFontMetrics(reference).height();
    if (cell > 0) pixels = (std::int64_t{height} * 100 + cell / 2) / cell;
  }
  return static_cast<int>(std::clamp<std::int64_t>(pixels, 1, kMaxGlyphPixels));
}

QFont BuildQFont(const TFont& font) {
  QFont result(SubstituteFaceName(AnsiToQString(font.Name())));
  result.setBold(font.Style().Contains(fsBold));
  result.setItalic(font.Style().Contains(fsItalic));
  result.setUnderline(font.Style().Contains(fsUnderline));
  result.setStrikeOut(font.Style().Contains(fsStrikeOut));
  result.setPixelSize(GlyphPixels(font.Height(), result));
  return result;
}

// Fonts built from a face, height and style, most recently used kept: a
// renderer switches between a few fonts for every run, and building one
// parses its face name. Handing out the same QFont also lets devices keep
// their metrics for it. GUI thread only, as the text calls are; emptied
// when the font epoch moves on.
struct TQFontKey {
  std::string Name;
  std::int32_t Height;
  std::uint8_t Style;
  std::size_t Hash;
};
struct TQFontProbe {
  std::string_view Name;
  std::int32_t Height;
  std::uint8_t Style;
  std::size_t Hash;
};
struct TQFontTraits {
  using Probe = TQFontProbe;
  template <typename A>
  static bool Same(const A& a, const TQFontKey& b) {
    return a.Height == b.Height && a.Style == b.Style && std::string_view(a.Name) == b.Name;
  }
};
constexpr std::size_t kBuiltFontsCap = 64;

std::uint8_t StyleBits(TFontStyles style) {
  std::uint8_t bits = 0;
  for (const TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (style.Contains(s)) bits |= static_cast<std::uint8_t>(1u << s);
  return bits;
}

QFont MemoizedQFont(const TFont& font) {
  static TLruCache<TQFontKey, QFont, TQFontTraits> built(kBuiltFontsCap);
  static std::uint64_t epoch = 0;
  if (epoch != FontEpoch()) {
    built.Clear();
    epoch = FontEpoch();
  }
  const std::uint8_t style = StyleBits(font.Style());
  const std::size_t hash = std::hash<std::string_view>{}(font.Name()) ^
                           (std::hash<std::int32_t>{}(font.Height()) * 31 + style);
  const TQFontProbe probe{font.Name(), font.Height(), style, hash};
  if (const QFont* found = built.Find(probe)) return *found;
  QFont made = BuildQFont(font);
  built.Insert(TQFontKey{std::string(font.Name()), font.Height(), style, hash}, made, 1);
  return made;
}

template <typename T>
const T* As(const TPersistent* source) {
  return dynamic_cast<const T*>(source);
}

Qt::BrushStyle HatchStyle(std::uint8_t style) {
  switch (style) {
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

// Fills with the device's brush: nothing for a hollow brush; a hatched brush
// draws its lines in the brush colour over the background colour when the
// background mode is opaque.
void FillWithBrush(TDeviceContext& dc, const QRect& rect) {
  const TDeviceContext::State& state = dc.Current();
  if (state.brush.style == bsClear || rect.isEmpty()) return;
  QPainter& painter = dc.Painter();
  const QColor color = ColorToQColor(state.brush.color);
  const Qt::BrushStyle style = HatchStyle(state.brush.style);
  if (style == Qt::SolidPattern) {
    painter.fillRect(rect, color);
    return;
  }
  if (state.bkMode == OPAQUE) painter.fillRect(rect, ColorToQColor(state.bkColor));
  painter.fillRect(rect, QBrush(color, style));
}

Qt::PenStyle QtPenStyle(std::uint8_t style) {
  switch (style) {
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

// Flat caps leave the end point of a line undrawn.
QPen ToQPen(const TDeviceContext::PenState& pen) {
  return QPen(ColorToQColor(pen.color), std::max(1, pen.width), QtPenStyle(pen.style), Qt::FlatCap,
              Qt::MiterJoin);
}

bool SolidPen(const TDeviceContext::PenState& pen) {
  return pen.style == psSolid || pen.style == psInsideFrame;
}

// A frame of the given thickness along the inside edges of rect.
void FillFrame(QPainter& painter, const QRect& rect, int thickness, const QColor& color) {
  if (rect.isEmpty()) return;
  const int t = std::min({thickness, rect.width(), rect.height()});
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), t), color);
  painter.fillRect(QRect(rect.left(), rect.bottom() + 1 - t, rect.width(), t), color);
  painter.fillRect(QRect(rect.left(), rect.top(), t, rect.height()), color);
  painter.fillRect(QRect(rect.right() + 1 - t, rect.top(), t, rect.height()), color);
}

std::int32_t TextLength(std::string_view text) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

QColor ColorToQColor(TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  if (value & 0x80000000u) return SystemColorToQColor(value & 0xFFu);
  if (color == clNone) return QColor(Qt::transparent);
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

TSystemPaletteScope::TSystemPaletteScope(const QPalette& Palette)
    : palette_(Palette), previous_(std::exchange(ScopedPalette(), &palette_)) {}

TSystemPaletteScope::~TSystemPaletteScope() {
  ScopedPalette() = previous_;
}

// --- TFont ---

TFont::TFont() = default;

void TFont::SetName(std::string_view name) {
  name_ = name;
  Changed();
}

std::int32_t TFont::Size() const {
  return -MulDiv(height_, 72, 96);
}

void TFont::SetSize(std::int32_t points) {
  // Rounded as MulDiv rounds, but saturated instead of failing with -1.
  const std::int64_t scaled = std::int64_t{points} * 96;
  const std::int64_t magnitude = (std::abs(scaled) + 36) / 72;
  const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
  height_ =
      static_cast<std::int32_t>(std::clamp(scaled < 0 ? magnitude : -magnitude, -limit, limit));
  Changed();
}

void TFont::SetHeight(std::int32_t pixels) {
  height_ = pixels;
  Changed();
}

void TFont::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  style_ = style;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  charset_ = charset;
  Changed();
}

void TFont::Assign(const TPersistent* Source) {
  const TFont* font = As<TFont>(Source);
  if (!font) return TPersistent::Assign(Source);
  name_ = font->name_;
  height_ = font->height_;
  color_ = font->color_;
  style_ = font->style_;
  charset_ = font->charset_;
  Changed();
}

const QFont& TFont::ToQFont() const {
  if (qfontGeneration_ != Generation()) {
    // A change that leaves the glyphs alone (a colour, say) keeps the same
    // QFont, so that devices keep their metrics for it.
    const bool same = qfontGeneration_ != 0 && qfontEpoch_ == FontEpoch() &&
                      qfontHeight_ == height_ && qfontStyle_ == style_ && qfontName_ == name_;
    if (!same) {
      QFont built = MemoizedQFont(*this);
      if (qfontGeneration_ == 0 || !(built == qfont_)) qfont_ = std::move(built);
      qfontName_ = name_;
      qfontHeight_ = height_;
      qfontStyle_ = style_;
      qfontEpoch_ = FontEpoch();
    }
    qfontGeneration_ = Generation();
  }
  return qfont_;
}

// --- TBrush and TPen ---

void TBrush::SetColor(TColor color) {
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  style_ = style;
  Changed();
}

void TBrush::Assign(const TPersistent* Source) {
  const TBrush* brush = As<TBrush>(Source);
  if (!brush) return TPersistent::Assign(Source);
  color_ = brush->color_;
  style_ = brush->style_;
  Changed();
}

void TPen::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TPen::SetWidth(std::int32_t width) {
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  style_ = style;
  Changed();
}

void TPen::Assign(const TPersistent* Source) {
  const TPen* pen = As<TPen>(Source);
  if (!pen) return TPersistent::Assign(Source);
  color_ = pen->color_;
  width_ = pen->width_;
  style_ = pen->style_;
  Changed();
}

// --- TCanvas ---

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

HDC TCanvas::Device() {
  if (!dc_) CreateHandle();
  if (!dc_) throw Exception("Canvas does not allow drawing");
  return dc_;
}

HDC TCanvas::Handle() {
  Device();
  RequiredState(kAllParts);
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  dc_ = dc;
  fontApplied_ = brushApplied_ = penApplied_ = 0;
}

void TCanvas::RequiredState(unsigned parts) {
  TDeviceContext::State& state = dc_->Current();
  if ((parts & kFontPart) && fontApplied_ != font_.Generation()) {
    state.font = font_.ToQFont();
    state.textColor = font_.Color();
    fontApplied_ = font_.Generation();
  }
  if ((parts & kPenPart) && penApplied_ != pen_.Generation()) {
    state.pen = {pen_.Color(), pen_.Width(), pen_.Style()};
    penApplied_ = pen_.Generation();
  }
  if ((parts & kBrushPart) && brushApplied_ != brush_.Generation()) {
    state.brush = {brush_.Color(), brush_.Style()};
    state.bkColor = brush_.Color();
    state.bkMode = brush_.Style() == bsSolid ? OPAQUE : TRANSPARENT;
    brushApplied_ = brush_.Generation();
  }
}

std::int32_t TCanvas::TextWidth(std::string_view text) {
  // Measured as DrawTextA measures, so that both agree on every character.
  Device();
  RequiredState(kFontPart);
  if (text == " ") return dc_->FontFacts().SpaceWidth;
  TRect rect;
  DrawTextA(dc_, text.data(), TextLength(text), &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return rect.Right;
}

std::int32_t TCanvas::TextHeight(std::string_view) {
  Device();
  RequiredState(kFontPart);
  return dc_->FontFacts().Height;
}

TPoint TCanvas::TextExtent(std::string_view text) {
  return {TextWidth(text), TextHeight(text)};
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  HDC dc = Handle();
  TRect rect{x, y, x, y};
  DrawTextA(dc, text.data(), TextLength(text), &rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  TRect extent{x, y, x, y};
  DrawTextA(dc, text.data(), TextLength(text), &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  dc->Current().position = {extent.Right, y};
}

void TCanvas::TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) {
  HDC dc = Handle();
  const QRect clip = DeviceRect(rect);
  QPainter& painter = dc->Painter();
  painter.save();
  painter.setClipRect(clip, Qt::IntersectClip);
  FillWithBrush(*dc, clip);
  TRect origin{x, y, x, y};
  DrawTextA(dc, text.data(), TextLength(text), &origin, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  painter.restore();
}

void TCanvas::FillRect(const TRect& rect) {
  FillWithBrush(*Handle(), DeviceRect(rect));
}

void TCanvas::FrameRect(const TRect& rect) {
  HDC dc = Handle();
  const TDeviceContext::BrushState& brush = dc->Current().brush;
  if (brush.style == bsClear) return;
  FillFrame(dc->Painter(), DeviceRect(rect), 1, ColorToQColor(brush.color));
}

void TCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  HDC dc = Handle();
  const QRect area =
      DeviceRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  if (area.isEmpty()) return;
  FillWithBrush(*dc, area);
  const TDeviceContext::PenState& pen = dc->Current().pen;
  if (pen.style == psClear) return;
  QPainter& painter = dc->Painter();
  if (SolidPen(pen)) {
    // A frame in the colour of the solid fill under it changes no pixel; a
    // BODY background is drawn that way on every paint.
    const TDeviceContext::BrushState& brush = dc->Current().brush;
    const bool solidFill = brush.style != bsClear && HatchStyle(brush.style) == Qt::SolidPattern;
    if (solidFill && brush.color == pen.color) return;
    FillFrame(painter, area, std::max(1, pen.width), ColorToQColor(pen.color));
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(ToQPen(pen));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void TCanvas::MoveTo(std::int32_t x, std::int32_t y) {
  Handle()->Current().position = {x, y};
}

void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
  HDC dc = Handle();
  TDeviceContext::State& state = dc->Current();
  const TPoint from = state.position;
  state.position = {x, y};
  if (state.pen.style == psClear || from == state.position) return;
  QPainter& painter = dc->Painter();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(ToQPen(state.pen));
  painter.drawLine(QPoint(from.x, from.y), QPoint(x, y));
}

TPoint TCanvas::PenPos() const {
  return dc_ ? dc_->Current().position : TPoint{};
}

void TCanvas::Draw(std::int32_t x, std::int32_t y, TBitmap& bitmap) {
  // A shared copy, taken before the device begins painting, so that a bitmap
  // can also be drawn onto its own canvas.
  const QImage picture = bitmap.Image();
  if (picture.isNull()) return;
  HDC dc = Handle();
  dc->Painter().drawImage(QPoint(x, y), picture);
}

}  // namespace glimra
