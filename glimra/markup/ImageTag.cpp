#include "glimra/markup/ImageTag.h"

#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/markup/Attributes.h"
#include "glimra/markup/PictureSources.h"
#include "glimra/markup/TextHelpers.h"
#include "glimra/markup/Wrapping.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/Dib.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/PainterState.h"
#include "glimra/platform/Resources.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

// Nearest integer with halves to the even neighbour, whatever the
// floating-point rounding mode; beyond the 32-bit range it stops at the
// range's ends, and a value that is no number counts as 0.
std::int32_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  double rounded = std::round(value);
  if (std::fabs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t Scaled(std::int32_t size, double scale) {
  return RoundHalfEven(static_cast<double>(size) * scale);
}

// The source tests are containment tests, yet what they remove is the
// source's first characters, as many as the prefix has (whole characters,
// however many bytes each takes).
bool TakePrefix(std::string& source, std::string_view prefix) {
  if (PosNoCase(prefix, source) == 0) return false;
  source.erase(0, AnsiPrefixLength(source, prefix.size()));
  return true;
}

// Everything one image tag works with.
struct TImageStep {
  TCanvas& Canvas;
  TRenderState& State;
  TLineValues& Values;
  TLineContext& Line;

  bool DrawPass() const { return !Line.MeasureMode; }

  // A stretched picture's rectangle; it stays in WorkRect for the rest of
  // the item, as later tags on the line see it.
  const TRect& StretchTo(std::int32_t width, std::int32_t height) {
    Line.WorkRect.Right = WrapAdd(Line.WorkRect.Left, Scaled(width, State.ImageScale));
    Line.WorkRect.Bottom = WrapAdd(Line.WorkRect.Top, Scaled(height, State.ImageScale));
    return Line.WorkRect;
  }
};

void PlaceListImage(TImageStep& step, const std::string& argument) {
  TCustomImageList* images = step.State.Images;
  if (images == nullptr) return;
  const std::int32_t n = StrToInt(argument);
  // Only compared with the count, so a negative index takes the cell size;
  // there is no picture to draw for it.
  if (n >= images->Count()) return;
  step.State.ImageWidth = images->Width();
  step.State.ImageHeight = images->Height();
  if (!step.DrawPass()) return;
  if (!step.State.ScaleImages) {
    images->Draw(step.Canvas, step.Line.WorkRect.Left, step.Line.WorkRect.Top, n);
    return;
  }
  const TRect& target = step.StretchTo(images->Width(), images->Height());
  if (n < 0) return;
  TBitmap bitmap;
  images->GetBitmap(n, bitmap);
  StretchDrawBitmap(step.Canvas, target, bitmap);
}

void PlaceShellIcon(TImageStep& step, const std::string& argument, bool large) {
  TPoint size;
  DrawShellIcon(step.Canvas, step.Line.WorkRect.Left, step.Line.WorkRect.Top, argument, large,
                step.DrawPass(), step.State.ScaleImages, step.State.ImageScale, size);
  step.State.ImageWidth = size.x;
  step.State.ImageHeight = size.y;
}

// A loaded picture: drawn in the draw pass, measured in every pass.
void PlaceBitmap(TImageStep& step, TBitmap& bitmap) {
  if (step.DrawPass()) {
    if (step.State.ScaleImages)
      StretchDrawBitmap(step.Canvas, step.StretchTo(bitmap.Width(), bitmap.Height()), bitmap);
    else
      step.Canvas.Draw(step.Line.WorkRect.Left, step.Line.WorkRect.Top, bitmap);
  }
  step.State.ImageWidth = bitmap.Width();
  step.State.ImageHeight = bitmap.Height();
}

// With Qt's readers a name the module holds no bitmap for may name a
// picture in Qt's resource system, with or without its leading ":/".
std::string QtResourcePath(const std::string& name) {
  return name.starts_with(":/") ? name : ":/" + name;
}

void PlaceResource(TImageStep& step, const std::string& name) {
  // A name with a zero byte would be looked up cut short.
  if (name.find('\0') != std::string::npos) return;
  TBitmap bitmap;
  if (FindResourceA(HInstance, name.c_str(), RT_BITMAP) != nullptr) {
    bitmap.LoadFromResourceName(HInstance, name);
  } else {
    if (!ReadsQtImages(step.State.Pictures)) return;
    const std::string path = QtResourcePath(name);
    if (!QFileInfo(AnsiToQString(path)).isFile()) return;
    bitmap.LoadFromImageResource(path);
  }
  PlaceBitmap(step, bitmap);
}

void PlaceFile(TImageStep& step, const std::string& path) {
  if (path.find('\0') != std::string::npos || !FileExists(path)) return;
  TBitmap bitmap;
  if (ReadsQtImages(step.State.Pictures))
    bitmap.LoadFromImageFile(path);
  else
    bitmap.LoadFromFile(path);
  PlaceBitmap(step, bitmap);
}

// A whole number of pixels from 1 to kMaxIconSide in the tag, or nothing.
constexpr std::int32_t kMaxIconSide = 1024;

std::optional<std::int32_t> IconSide(std::string_view attributes, std::string_view name) {
  const std::optional<std::string_view> value = AttributeValue(attributes, name, 1);
  if (!value) return std::nullopt;
  const std::optional<std::int32_t> side = TryStrToInt(std::string(*value));
  if (!side || *side < 1 || *side > kMaxIconSide) return std::nullopt;
  return side;
}

// The theme's icon, as large as the small shell icons unless the tag's width
// or height say otherwise (one of them alone makes it square). An icon the
// theme does not have is no picture.
void PlaceThemeIcon(TImageStep& step, const std::string& name, std::string_view attributes) {
  const QIcon icon = ThemeIcon(name);
  if (icon.isNull()) return;
  std::optional<std::int32_t> width = IconSide(attributes, "width");
  std::optional<std::int32_t> height = IconSide(attributes, "height");
  if (!width || !height) {
    int cx = 0;
    int cy = 0;
    SHFILEINFOA info{};
    ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
                              "", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)),
                          &cx, &cy);
    if (!width) width = height ? *height : cx;
    if (!height) height = *width == cx ? cy : *width;
  }
  step.State.ImageWidth = *width;
  step.State.ImageHeight = *height;
  if (!step.DrawPass()) return;
  const TRect& work = step.Line.WorkRect;
  const TRect target =
      step.State.ScaleImages
          ? step.StretchTo(*width, *height)
          : TRect{work.Left, work.Top, WrapAdd(work.Left, *width), WrapAdd(work.Top, *height)};
  DrawThemeIcon(step.Canvas.Handle(), target, icon);
}

// A picture the program named; an unknown name is no picture.
void PlaceNamed(TImageStep& step, const std::string& name) {
  if (!step.State.Pictures) return;
  const QImage* picture = step.State.Pictures->Find(name);
  if (!picture) return;
  TBitmap bitmap;
  bitmap.SetImage(*picture);
  PlaceBitmap(step, bitmap);
}

// A picture with an alpha channel, scaled into Rect and blended as an
// unscaled one is drawn; the copy of device-independent bits would drop its
// alpha. Nearest neighbour, mirrored for a rectangle turned inside out, as
// StretchDIBits draws.
void StretchBlendBitmap(TCanvas& Canvas, const TRect& Rect, const QImage& Picture) {
  const double w = static_cast<double>(Rect.Right) - Rect.Left;
  const double h = static_cast<double>(Rect.Bottom) - Rect.Top;
  if (w == 0 || h == 0 || Picture.isNull()) return;
  const QImage picture = w < 0 || h < 0 ? Picture.mirrored(w < 0, h < 0) : Picture;
  const QRectF target(w < 0 ? Rect.Left + w : Rect.Left, h < 0 ? Rect.Top + h : Rect.Top,
                      std::fabs(w), std::fabs(h));
  QPainter& painter = Canvas.Handle()->Painter();
  const TPainterState state(painter);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(target, picture, QRectF(picture.rect()));
}

// How far the line's order moves a picture laid out at x: in a
// right-to-left line it stands where its stretch of the line was put.
std::int32_t OrderShift(const TRenderState& State, std::int32_t x) {
  for (const TVisualGap& gap : State.Gaps)
    if (gap.Left <= x && x < gap.Right) return WrapSub(gap.Place, gap.Left);
  return 0;
}

// The hit area is the picture's unscaled width from where it stands.
void HitTest(TImageStep& step, std::int32_t shift) {
  if (!step.State.InAnchor) return;
  const std::int32_t x = WrapSub(step.Line.HitX, step.Line.Area.Left);
  const std::int32_t left = WrapAdd(step.Values.LineWidth, shift);
  const std::int32_t right = WrapAdd(left, step.State.ImageWidth);
  const TRect& work = step.Line.WorkRect;
  if (left < x && x < right && work.Top < step.Line.HitY && step.Line.HitY < work.Bottom) {
    step.Values.LineHit = true;
    step.State.AnchorHit = step.State.AnchorHref;
  }
  const std::int32_t origin = step.Line.Area.Left;
  if (step.State.Links)
    AddLinkBox(step.State,
               Rect(WrapAdd(origin, left), work.Top, WrapAdd(origin, right), work.Bottom), {});
}

// A picture that does not fit ends the line and opens the next one; at the
// start of a line, or when it is at least as wide as the line, it stays.
void Fit(TImageStep& step) {
  const std::int32_t room = WrapSub(step.Line.Area.Right, step.Line.Area.Left);
  const std::int32_t width = step.State.ImageWidth;
  if (WrapAdd(step.Values.LineWidth, width) > room && room > width) {
    step.Line.ImageDeferred = true;
    return;
  }
  step.Values.LineWidth = WrapAdd(step.Values.LineWidth, width);
  step.Line.WorkRect.Left = WrapAdd(step.Line.WorkRect.Left, width);
  if (step.State.ImageHeight > step.Values.LineHeight)
    step.Values.LineHeight = step.State.ImageHeight;
}

// The attribute's value is not read: a quote right before the word is all
// it takes, wherever it stands in the tag.
void Align(TImageStep& step, std::string_view attributes) {
  if (PosNoCase("align", attributes) == 0) return;
  const bool top = PosNoCase("\"top", attributes) > 0;
  if (!top && PosNoCase("\"middle", attributes) == 0) return;
  const std::int32_t lift = WrapSub(step.Values.LineHeight, step.Canvas.TextHeight("gh"));
  // Halved towards minus infinity: a line lower than the text lowers it.
  step.Values.ValignOffset = top ? lift : (lift >> 1);
}

}  // namespace

void ApplyImageTag(TCanvas& Canvas, TRenderState& State, TLineValues& Values, TLineContext& Line) {
  TImageStep step{Canvas, State, Values, Line};
  const std::string_view attributes = AttributeText(Line, 3);
  std::string source(AttributeValueOrNext(attributes, "src", 1));
  State.ImageWidth = 0;
  State.ImageHeight = 0;
  // A measuring pass keeps its place in the line's width, a drawing pass
  // in the work rectangle.
  const std::int32_t laidLeft = Line.WorkRect.Left;
  const std::int32_t shift =
      OrderShift(State, Line.MeasureMode ? WrapAdd(Line.Area.Left, Values.LineWidth) : laidLeft);
  Line.WorkRect.Left = WrapAdd(laidLeft, shift);

  // Each test looks at the source as the earlier ones left it.
  bool known = false;
  if (TakePrefix(source, "idx:")) {
    known = true;
    PlaceListImage(step, source);
  }
  if (TakePrefix(source, "ssys:")) {
    known = true;
    PlaceShellIcon(step, source, false);
  }
  if (TakePrefix(source, "lsys:")) {
    known = true;
    PlaceShellIcon(step, source, true);
  }
  if (TakePrefix(source, "res://")) {
    known = true;
    PlaceResource(step, source);
  }
  if (TakePrefix(source, "file://")) {
    known = true;
    PlaceFile(step, source);
  }
  if (!known && ReadsQtImages(State.Pictures) && StartsWithNoCase(source, "icon:"))
    PlaceThemeIcon(step, source.substr(5), attributes);
  else if (!known)
    PlaceNamed(step, source);

  HitTest(step, shift);
  Line.WorkRect.Left = laidLeft;
  if (State.ScaleImages) {
    State.ImageWidth = Scaled(State.ImageWidth, State.ImageScale);
    State.ImageHeight = Scaled(State.ImageHeight, State.ImageScale);
  }
  Fit(step);
  Align(step, attributes);
}

void StretchDrawBitmap(TCanvas& Canvas, const TRect& Rect, TBitmap& Bitmap) {
  if (Bitmap.Image().hasAlphaChannel()) return StretchBlendBitmap(Canvas, Rect, Bitmap.Image());
  std::uint32_t infoSize = 0;
  std::uint32_t imageSize = 0;
  GetDIBSizes(Bitmap, infoSize, imageSize);
  std::vector<std::byte> info(infoSize);
  std::vector<std::byte> bits(imageSize);
  GetDIB(Bitmap, info, bits);
  StretchDIBits(Canvas.Handle(), Rect.Left, Rect.Top, WrapSub(Rect.Right, Rect.Left),
                WrapSub(Rect.Bottom, Rect.Top), 0, 0, Bitmap.Width(), Bitmap.Height(), bits.data(),
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
}

void DrawShellIcon(TCanvas& Canvas, std::int32_t X, std::int32_t Y, const std::string& Path,
                   bool Large, bool Draw, bool Stretch, double Scale, TPoint& Size) {
  // A failed look-up leaves the record as it was made: index 0, the generic
  // document.
  SHFILEINFOA item{};
  if (const std::optional<std::int32_t> n = TryStrToInt(Path)) {
    item.iIcon = *n;
  } else if (!Path.empty()) {
    // What exists is looked up on disk, anything else by its name; asking
    // the disk first tells which, with one query of the file. A name with a
    // NUL in it names nothing on disk, though its first part might.
    const bool mayExist = Path.find('\0') == std::string::npos;
    if (!mayExist || !SHGetFileInfoA(Path.c_str(), 0, &item, sizeof item, SHGFI_SYSICONINDEX))
      SHGetFileInfoA(Path.c_str(), 0, &item, sizeof item,
                     SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
  }

  SHFILEINFOA listInfo{};
  const auto list = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA("", 0, &listInfo, sizeof listInfo,
                     SHGFI_SYSICONINDEX | (Large ? SHGFI_LARGEICON : SHGFI_SMALLICON)));
  int cx = 0;
  int cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  Size = TPoint{cx, cy};
  if (!Draw) return;
  if (!Stretch) {
    ImageList_Draw(list, item.iIcon, Canvas.Handle(), X, Y, ILD_TRANSPARENT);
    return;
  }
  TBitmap bitmap;
  bitmap.SetSize(cx, cy);
  ImageList_Draw(list, item.iIcon, bitmap.Canvas().Handle(), 0, 0, ILD_NORMAL);
  StretchDrawBitmap(
      Canvas,
      TRect{X, Y, WrapAdd(X, RoundHalfEven(cx * Scale)), WrapAdd(Y, RoundHalfEven(cy * Scale))},
      bitmap);
}

}  // namespace glimra
