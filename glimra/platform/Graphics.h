#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/Types.h"

namespace glimra {

class TBitmap;

// Resolves a colour for drawing: explicit colours as they are, system colours
// (any value with the top bit set; the index is the low byte) from the
// application palette at the moment of the call. An index that names no
// system colour resolves to black. clNone is no colour at all (transparent,
// so nothing is drawn with it); any other value, clDefault included, is read
// from its low 24 bits as an explicit colour.
GLIMRA_EXPORT QColor ColorToQColor(TColor color);

// While one lives, system colours resolve through (a copy of) Palette
// instead of the application's: a widget that hosts a control gives it the
// widget's own palette for the length of a paint. Scopes nest; GUI thread
// only, as painting is.
class GLIMRA_EXPORT TSystemPaletteScope {
 public:
  explicit TSystemPaletteScope(const QPalette& Palette);
  ~TSystemPaletteScope();
  TSystemPaletteScope(const TSystemPaletteScope&) = delete;
  TSystemPaletteScope& operator=(const TSystemPaletteScope&) = delete;

 private:
  QPalette palette_;
  const QPalette* previous_;
};

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class GLIMRA_EXPORT TFontStyles {
 public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (TFontStyle s : styles) bits_ |= Bit(s);
  }
  constexpr bool Contains(TFontStyle s) const { return (bits_ & Bit(s)) != 0; }
  constexpr void Include(TFontStyle s) { bits_ |= Bit(s); }
  constexpr void Exclude(TFontStyle s) { bits_ &= static_cast<std::uint8_t>(~Bit(s)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint8_t Bits() const { return bits_; }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

 private:
  static constexpr std::uint8_t Bit(TFontStyle s) { return static_cast<std::uint8_t>(1u << s); }
  std::uint8_t bits_ = 0;
};

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;

// Fonts, brushes and pens count every assignment to one of their properties,
// equal value or not, so that a canvas can tell whether the object changed
// since it last put it into effect.
class GLIMRA_EXPORT TGraphicsObject : public TPersistent {
 public:
  std::uint64_t Generation() const { return generation_; }

  // Raised after every change, so that a control hears when its font is
  // changed in place.
  TNotifyEvent OnChange;

 protected:
  void Changed() {
    ++generation_;
    if (OnChange) OnChange(this);
  }

 private:
  std::uint64_t generation_ = 1;
};

class GLIMRA_EXPORT TFont : public TGraphicsObject {
 public:
  TFont();

  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);
  // Points at 96 dots per inch; Size and Height are two views of one value
  // (Height = -Size * 96 / 72, rounded). Sizes too large for a height keep the
  // largest height that fits.
  std::int32_t Size() const;
  void SetSize(std::int32_t points);
  // Pixels; negative for the character height, positive for the cell height.
  std::int32_t Height() const { return height_; }
  void SetHeight(std::int32_t pixels);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset charset);

  void Assign(const TPersistent* Source) override;
  std::string ClassName() const override { return "TFont"; }

  // The Qt font that draws and measures text in this font. Its glyphs are
  // between 1 and 1024 pixels high whatever Height holds, so that sizes from
  // markup cannot exhaust the machine; height 0 is the default height. The
  // character set is left to Qt, which picks glyphs for every character.
  const QFont& ToQFont() const;

 private:
  std::string name_ = "MS Sans Serif";
  std::int32_t height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  TFontCharset charset_ = DEFAULT_CHARSET;
  mutable QFont qfont_;
  mutable std::uint64_t qfontGeneration_ = 0;
  // What qfont_ was built from, so that a change of colour alone keeps it.
  mutable std::string qfontName_;
  mutable std::int32_t qfontHeight_ = 0;
  mutable TFontStyles qfontStyle_;
  mutable std::uint64_t qfontEpoch_ = 0;
};

enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class GLIMRA_EXPORT TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  // Also makes a hollow brush solid.
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);

  void Assign(const TPersistent* Source) override;
  std::string ClassName() const override { return "TBrush"; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

enum TPenStyle : std::uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};

class GLIMRA_EXPORT TPen : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  std::int32_t Width() const { return width_; }
  void SetWidth(std::int32_t width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);

  void Assign(const TPersistent* Source) override;
  std::string ClassName() const override { return "TPen"; }

 private:
  TColor color_ = clBlack;
  std::int32_t width_ = 1;
  TPenStyle style_ = psSolid;
};

// A drawing surface over a device context. The canvas keeps its font, brush
// and pen and puts them into effect on its device whenever Handle is asked
// for; a brush changed since then also sets the device's text background
// colour and, for a solid brush, the opaque background mode.
// Text read from right to left (TCanvas::TextFlags).
inline constexpr std::int32_t ETO_RTLREADING = 0x0080;

class GLIMRA_EXPORT TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }
  void SetFont(const TFont& font) { font_.Assign(&font); }

  // The device, with font, pen and brush in effect. A canvas without a device
  // asks CreateHandle for one; EInvalidOperation-like failure when there is none.
  HDC Handle();
  // Attaches the canvas to a device it does not own, or detaches it (nullptr).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  // Text flags as ExtTextOut takes them; of them the renderer reads
  // ETO_RTLREADING, which makes every paragraph right to left.
  std::int32_t TextFlags() const { return textFlags_; }
  void SetTextFlags(std::int32_t flags) { textFlags_ = flags; }

  std::int32_t TextWidth(std::string_view text);
  // The font's cell height without external leading, the same for every
  // string, the empty one included.
  std::int32_t TextHeight(std::string_view text);
  TPoint TextExtent(std::string_view text);
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
  // Fills rect with the brush and draws text at (x, y), clipped to rect.
  void TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text);
  void FillRect(const TRect& rect);
  // A one-pixel frame along the inside edge of rect, in the brush colour.
  void FrameRect(const TRect& rect);
  // Outlines with the pen and fills with the brush; right and bottom exclusive.
  void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void MoveTo(std::int32_t x, std::int32_t y);
  // A line with the pen from the current position; the end point is excluded.
  void LineTo(std::int32_t x, std::int32_t y);
  TPoint PenPos() const;
  // The bitmap unscaled and opaque, its top-left corner at (x, y).
  void Draw(std::int32_t x, std::int32_t y, TBitmap& bitmap);

  // The canvas lock keeps other threads from drawing through this canvas.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  bool TryLock() { return lock_.try_lock(); }

  std::string ClassName() const override { return "TCanvas"; }

 protected:
  // Called by Handle when the canvas has no device; a subclass attaches one
  // with SetHandle. The base leaves the canvas without one.
  virtual void CreateHandle() {}

 private:
  enum StatePart : unsigned { kFontPart = 1, kPenPart = 2, kBrushPart = 4, kAllParts = 7 };
  HDC Device();
  void RequiredState(unsigned parts);

  HDC dc_ = nullptr;
  std::int32_t textFlags_ = 0;
  TFont font_;
  TBrush brush_;
  TPen pen_;
  std::uint64_t fontApplied_ = 0;
  std::uint64_t brushApplied_ = 0;
  std::uint64_t penApplied_ = 0;
  std::recursive_mutex lock_;
};

}  // namespace glimra
