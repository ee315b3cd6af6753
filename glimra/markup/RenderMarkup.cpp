#include "glimra/markup/RenderMarkup.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

#include "glimra/markup/LineRenderer.h"
#include "glimra/markup/MarkupScan.h"
#include "glimra/markup/RenderState.h"
#include "glimra/markup/TextHelpers.h"
#include "glimra/markup/VisualLine.h"
#include "glimra/markup/Wrapping.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

std::atomic<std::uint64_t> layouts{0};

// The most bytes of markup a line drawn in visual order may hold: its text
// is shaped in one piece, and marks piled on one base cost more than their
// number to shape.
constexpr std::size_t kLongestOrderedLine = 4096;

std::int32_t LineStep(const TLineValues& Values) {
  return WrapAdd(WrapAdd(Values.LineHeight, Values.SubExtra), Values.SupExtra);
}

void InitState(TRenderState& State, TCanvas& Canvas, TRect Bounds, TCustomImageList* Images,
               bool ScaleImages, bool KeepColors, bool BlinkOn, double ImageScale,
               TColor LinkColor) {
  State.Bounds = Bounds;
  State.Images = Images;
  State.ScaleImages = ScaleImages;
  State.ImageScale = ImageScale;
  State.KeepColors = KeepColors;
  State.BlinkOn = BlinkOn;
  State.LinkColor = LinkColor;
  State.BaseFont.Assign(&Canvas.Font());
  State.BaseBrushColor = Canvas.Brush().Color();
  State.InAnchor = false;
  State.AnchorHref.clear();
}

// A right-to-left line with pictures or indentations orders them with its
// text: a pass that draws nothing finds where they go before the line is
// drawn, and leaves the state as the line found it.
void OrderGaps(TCanvas& Canvas, std::string_view LineMarkup, const TRect& DrawRect,
               TLineValues Values, TRenderState& State, const TFont& DrawFont) {
  if (PosNoCase("<IMG", LineMarkup) == 0 && PosNoCase("<IND", LineMarkup) == 0) return;
  const bool inAnchor = State.InAnchor;
  const std::string href = State.AnchorHref;
  const std::size_t plain = State.PlainText.size();
  std::vector<TMarkupLink>* const links = State.Links;
  State.Links = nullptr;
  TVisualLine probe(true);
  TLinePass pass{nullptr, nullptr, false, false, &probe};
  std::string_view markup = LineMarkup;
  std::string_view consumed;
  constexpr std::int32_t nowhere = std::numeric_limits<std::int32_t>::min();
  // The line's content is settled: room to its right keeps a picture after
  // its last blank, which the line's width leaves out, on it.
  TRect area = DrawRect;
  area.Right = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::numeric_limits<std::int32_t>::max(), std::int64_t{area.Right} + (1 << 16)));
  RenderMarkupLine(Canvas, markup, area, true, Values, nowhere, nowhere, consumed, State, pass);
  State.Gaps = probe.Gaps(Canvas.Handle()->Device());
  State.Links = links;
  State.InAnchor = inAnchor;
  State.AnchorHref = href;
  State.PlainText.resize(plain);
  Canvas.Font().Assign(&DrawFont);
}

bool RenderDocument(TCanvas& Canvas, std::string_view Markup, TRect Bounds,
                    TCustomImageList* Images, std::int32_t HitX, std::int32_t HitY, bool HitTest,
                    bool MeasureOnly, bool ScaleImages, bool KeepColors, bool BlinkOn,
                    double ImageScale, TColor LinkColor, std::string& AnchorHit,
                    std::string& PlainText, std::int32_t& ExtentX, std::int32_t& ExtentY,
                    std::vector<TMarkupLink>* Links, const TPictureSources* Pictures) {
  layouts.fetch_add(1, std::memory_order_relaxed);
  // Lines are taken from the front of this copy by moving a view over it;
  // every line's taken text is a prefix view of the same buffer.
  const std::string copy(Markup);
  std::string_view rest = copy;

  // The fonts are released by their destructors on every exit; on an error
  // the canvas keeps the font that was in effect.
  TRenderState State(AnchorHit, PlainText, ExtentX);
  InitState(State, Canvas, Bounds, Images, ScaleImages, KeepColors, BlinkOn, ImageScale, LinkColor);
  State.Pictures = Pictures;
  TFont DrawFont;
  DrawFont.Assign(&Canvas.Font());
  TFont MeasureFont;
  MeasureFont.Assign(&Canvas.Font());

  bool result = false;
  TRect LineRect = Bounds;
  LineRect.Left = WrapAdd(LineRect.Left, 1);
  TLineValues Values;
  State.RightToLeft = (Canvas.TextFlags() & ETO_RTLREADING) != 0 || StartsRightToLeft(Markup);
  // A right-to-left paragraph starts on the right.
  Values.LineAlignment = State.RightToLeft ? 1 : 0;
  TVisualLine visual(State.RightToLeft);
  ExtentX = 0;
  ExtentY = 0;
  PlainText.clear();
  SetBkMode(Canvas.Handle(), TRANSPARENT);

  // Measure passes and second passes each move forward through the buffer,
  // so each gets a search cache of its own.
  TMarkupScan measureScan(copy);
  TMarkupScan replayScan(copy);
  std::string savedHref;
  std::string_view Consumed;

  while (!rest.empty()) {
    Canvas.Font().Assign(&MeasureFont);
    const bool savedInAnchor = State.InAnchor;
    Values.SupExtra = 0;
    Values.SubExtra = 0;
    Values.ValignOffset = 0;
    State.SupActive = false;
    State.SubActive = false;

    // Only a link tag changes AnchorHref, so the pass copies it just before
    // the first one it meets instead of every line copying it up front.
    TLinePass measure{&measureScan, &savedHref, false};
    RenderMarkupLine(Canvas, rest, LineRect, true, Values, HitX, HitY, Consumed, State, measure);
    const std::string_view LineMarkup = Consumed;
    State.InAnchor = savedInAnchor;
    if (measure.HrefSaved) State.AnchorHref.swap(savedHref);
    MeasureFont.Assign(&Canvas.Font());

    TRect DrawRect = LineRect;
    DrawRect.Left = AlignedLeft(LineRect, Values.LineAlignment, Values.LineWidth);
    DrawRect.Bottom = WrapAdd(DrawRect.Top, LineStep(Values));

    if (!MeasureOnly) {
      Canvas.Font().Assign(&DrawFont);
      std::string_view replay = LineMarkup;
      // Lines that Qt's layout must order and shape are drawn by it; a
      // line too long for one layout in bounded time is drawn run by run.
      const bool ordered =
          (measure.Complex || State.RightToLeft) && LineMarkup.size() <= kLongestOrderedLine;
      State.Gaps.clear();
      if (ordered && State.RightToLeft)
        OrderGaps(Canvas, LineMarkup, DrawRect, Values, State, DrawFont);
      TLinePass second{&replayScan, nullptr, false, false, ordered ? &visual : nullptr};
      State.Links = Links;
      State.LinkBandTop = DrawRect.Top;
      State.LinkBandBottom = DrawRect.Bottom;
      RenderMarkupLine(Canvas, replay, DrawRect, HitTest, Values, HitX, HitY, Consumed, State,
                       second);
      State.Links = nullptr;
      if (Values.LineHit && DrawRect.Top < HitY && HitY < DrawRect.Bottom) result = true;
      DrawFont.Assign(&Canvas.Font());
    }

    LineRect.Top = WrapAdd(LineRect.Top, LineStep(Values));
    ExtentY = WrapAdd(ExtentY, LineStep(Values));
    if (!MeasureOnly && WrapAdd(LineRect.Top, Values.LineHeight) > Bounds.Bottom) rest = {};
  }

  if (ExtentY == 0) ExtentY = Canvas.TextHeight("gh");
  Canvas.Font().Assign(&State.BaseFont);
  return result;
}

}  // namespace

void AddLinkBox(TRenderState& State, TRect Box, std::string_view Text) {
  if (!State.Links || !State.InAnchor) return;
  std::vector<TMarkupLink>& links = *State.Links;
  Box.Top = std::max(Box.Top, State.LinkBandTop);
  Box.Bottom = std::min(Box.Bottom, State.LinkBandBottom);
  links.back().Text.append(Text);
  if (Box.Left < Box.Right && Box.Top < Box.Bottom) links.back().Boxes.push_back(Box);
}

bool RenderMarkup(TCanvas& Canvas, std::string_view Markup, TRect Bounds, TCustomImageList* Images,
                  std::int32_t HitX, std::int32_t HitY, bool HitTest, bool MeasureOnly,
                  bool ScaleImages, bool KeepColors, bool BlinkOn, double ImageScale,
                  TColor LinkColor, std::string& AnchorHit, std::string& PlainText,
                  std::int32_t& ExtentX, std::int32_t& ExtentY, const TPictureSources* Pictures) {
  return RenderDocument(Canvas, Markup, Bounds, Images, HitX, HitY, HitTest, MeasureOnly,
                        ScaleImages, KeepColors, BlinkOn, ImageScale, LinkColor, AnchorHit,
                        PlainText, ExtentX, ExtentY, nullptr, Pictures);
}

std::vector<TMarkupLink> MarkupLinks(TCanvas& Canvas, std::string_view Markup, TRect Bounds,
                                     TCustomImageList* Images, TColor LinkColor,
                                     std::exception_ptr* Error, const TPictureSources* Pictures) {
  std::vector<TMarkupLink> links;
  std::string anchor;
  std::string plain;
  std::int32_t extentX = 0;
  std::int32_t extentY = 0;
  // The hit point plays no part in where runs go; the hit test's own results
  // are not wanted.
  try {
    RenderDocument(Canvas, Markup, Bounds, Images, Bounds.Left, Bounds.Top, /*HitTest=*/true,
                   /*MeasureOnly=*/false, /*ScaleImages=*/false, /*KeepColors=*/true,
                   /*BlinkOn=*/true, 1.0, LinkColor, anchor, plain, extentX, extentY, &links,
                   Pictures);
  } catch (...) {
    if (!Error) throw;
    *Error = std::current_exception();
  }
  // A link tag whose line ends before any of its text has nothing to show.
  std::erase_if(links, [](const TMarkupLink& link) { return link.Boxes.empty(); });
  return links;
}

std::uint64_t DocumentLayouts() {
  return layouts.load(std::memory_order_relaxed);
}

}  // namespace glimra
