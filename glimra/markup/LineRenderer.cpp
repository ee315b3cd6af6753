#include "glimra/markup/LineRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "glimra/markup/EntityDecoder.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/markup/TagStep.h"
#include "glimra/markup/Wrapping.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/TextCache.h"
#include "glimra/platform/WinApi.h"

namespace glimra {

namespace {

constexpr UINT kMeasureFormat = DT_NOPREFIX | DT_CALCRECT | DT_EXTERNALLEADING | DT_EXPANDTABS;
constexpr UINT kDrawFormat =
    DT_NOPREFIX | DT_EXTERNALLEADING | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE | DT_BOTTOM;
constexpr UINT kAdvanceFormat =
    DT_EDITCONTROL | DT_NOPREFIX | DT_CALCRECT | DT_EXTERNALLEADING | DT_EXPANDTABS;
static_assert(kMeasureFormat == 0x0E40 && kDrawFormat == 0x0B68 && kAdvanceFormat == 0x2E40);

constexpr auto npos = std::string_view::npos;

// The state of one call: the line's own values, the handlers' working values
// and the text the line has taken so far.
struct TLineWork {
  TCanvas& Canvas;
  TRenderState& State;
  TLineValues& Values;
  TLinePass& Pass;
  TMarkupScan& Scan;
  std::string_view& Markup;
  TLineContext Line;
  std::int32_t TrailingSpace = 0;
  const char* TakenStart = nullptr;
  std::size_t Taken = 0;
  std::string Decoded;
  // A link tag has been met since the last run kept for the visual order.
  bool HrefChanged = true;
};

// A run is one word with the space that ends it, or the text up to the next
// tag; it never holds "<".
std::string_view CutRun(TLineWork& W) {
  const std::size_t tag = W.Scan.Find(W.Markup, '<');
  const std::size_t space = W.Scan.Find(W.Markup, ' ');
  if (tag != npos && (space == npos || tag < space)) return W.Markup.substr(0, tag);
  if (space != npos) return W.Markup.substr(0, space + 1);
  return W.Markup;
}

std::string_view DecodeRun(TLineWork& W, std::string_view Run) {
  W.State.EntityCursor = 0;
  if (Run.find('&') == npos) return Run;
  W.State.EntityCursor = DecodeEntities(Run, W.Decoded);
  return W.Decoded;
}

// Every cut run counts, also one that does not fit; a raised line height is
// kept even when the run moves to the next line.
void ApplyRunMetrics(TLineWork& W, std::string_view Text) {
  const std::int32_t h = W.Canvas.TextHeight(Text);
  if (W.State.SubActive && W.Values.SubExtra < h / 4) W.Values.SubExtra = h / 4;
  if (W.State.SupActive && W.Values.SupExtra < h / 4) W.Values.SupExtra = h / 4;
  if (h > W.Values.LineHeight) W.Values.LineHeight = h;
  // PlainText accumulates the decoded text of every run that is cut, in
  // every pass, so a line reads twice when it is also drawn or hit-tested;
  // the line-break tag adds its carriage return in every pass in the same
  // way. No caller reads it.
  W.State.PlainText.append(Text);
}

int TextCount(std::string_view Text) {
  return static_cast<int>(Text.size());
}

// The run as the line's visual order needs it, with the font and colours
// now in effect; a tab shows as a blank, as DrawTextA draws it on one line.
TVisualRun& KeepVisualRun(TLineWork& W, std::string_view Text) {
  const HDC dc = W.Canvas.Handle();
  TVisualRun& run = W.Pass.Visual->Runs().emplace_back();
  run.Text = AnsiToQString(Text);
  for (QChar& c : run.Text)
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  const TDeviceContext::State& state = dc->Current();
  run.Font = state.font;
  run.Color = ColorToQColor(state.textColor);
  if (state.bkMode == OPAQUE) run.Background = ColorToQColor(state.bkColor);
  const TFontFacts& facts = dc->FontFacts();
  run.Descent = facts.Descent;
  run.CellHeight = facts.Height + std::max(0, facts.Leading);
  run.InAnchor = W.State.InAnchor;
  // Only a link tag changes the href: runs after the same tag share a copy.
  if (run.InAnchor) {
    if (W.HrefChanged || W.Pass.Visual->Hrefs().empty())
      W.Pass.Visual->Hrefs().push_back(W.State.AnchorHref);
    W.HrefChanged = false;
    run.Href = W.Pass.Visual->Hrefs().size() - 1;
  }
  if (W.State.Links && W.State.InAnchor && !W.State.Links->empty())
    run.Link = static_cast<int>(W.State.Links->size() - 1);
  run.Decoded = Text;
  if (!Text.empty() && Text.back() == ' ') run.TrailingSpace = W.Canvas.TextWidth(" ");
  return run;
}

void MeasureRun(TLineWork& W, std::string_view Text) {
  TRect& work = W.Line.WorkRect;
  work = W.Line.Area;
  DrawTextA(W.Canvas.Handle(), Text.data(), TextCount(Text), &work, kMeasureFormat);
  const std::int32_t x0 = W.Values.LineWidth;
  const std::int32_t x1 = WrapAdd(x0, WrapSub(work.Right, work.Left));
  W.Values.LineWidth = x1;
  if (W.Pass.Visual) {
    // Hit-tested at the line's end, where its glyphs are drawn.
    TVisualRun& run = KeepVisualRun(W, Text);
    run.Left = WrapAdd(work.Left, x0);
    run.Right = WrapAdd(work.Left, x1);
    run.Top = work.Top;
    run.Bottom = work.Bottom;
    return;
  }

  const std::int32_t x = WrapSub(W.Line.HitX, work.Left);
  const bool inside = x0 < x && x < x1 && work.Top < W.Line.HitY && W.Line.HitY < work.Bottom;
  if (inside && W.State.InAnchor) {
    W.Values.LineHit = true;
    W.State.AnchorHit = W.State.AnchorHref;
  }
  // The run's box is where its text lies; the test above finds it strictly inside.
  if (W.State.Links)
    AddLinkBox(W.State, Rect(WrapAdd(work.Left, x0), work.Top, WrapAdd(work.Left, x1), work.Bottom),
               Text);
}

void DrawRun(TLineWork& W, std::string_view Text) {
  TRect& work = W.Line.WorkRect;
  if (W.State.SupActive) work.Bottom = WrapSub(work.Bottom, W.Values.SupExtra);
  if (W.State.SubActive) work.Bottom = WrapAdd(work.Bottom, W.Values.SubExtra);
  work.Bottom = WrapSub(work.Bottom, W.Values.ValignOffset);
  if (W.Pass.Visual) {
    // Drawn at the line's end, in visual order.
    TVisualRun& run = KeepVisualRun(W, Text);
    run.Left = work.Left;
    run.Bottom = work.Bottom;
    DrawTextA(W.Canvas.Handle(), Text.data(), TextCount(Text), &work, kAdvanceFormat);
    run.Right = work.Right;
  } else {
    const HDC dc = W.Canvas.Handle();
    DrawTextA(dc, Text.data(), TextCount(Text), &work, kDrawFormat);
    DrawTextA(W.Canvas.Handle(), Text.data(), TextCount(Text), &work, kAdvanceFormat);
  }
  work.Left = work.Right;
  work.Right = W.Line.Area.Right;
  work.Bottom = W.Line.Area.Bottom;
  work.Top = W.Line.Area.Top;
}

void Take(TLineWork& W, std::size_t Count) {
  W.Taken += Count;
  W.Markup.remove_prefix(Count);
}

// Lines break only between runs; a run as wide as the whole room, or the
// first of a line, is placed even when it runs past the right edge.
bool FitRun(TLineWork& W, std::string_view Run) {
  const std::int32_t avail = WrapSub(W.Line.Area.Right, W.Line.Area.Left);
  const std::int32_t r = WrapSub(W.Line.WorkRect.Right, W.Line.WorkRect.Left);
  if (avail <= W.Values.LineWidth && avail > r) {
    W.Line.StopLine = true;
    W.Values.LineWidth = WrapSub(W.Values.LineWidth, r);
    return false;
  }
  Take(W, Run.size());
  W.TrailingSpace = Run.back() == ' ' ? W.Canvas.TextWidth(" ") : 0;
  return true;
}

void ProcessRun(TLineWork& W, std::string_view Run) {
  const std::string_view text = DecodeRun(W, Run);
  ApplyRunMetrics(W, text);
  // Only the runs the line keeps decide how it is drawn.
  const bool complex = !W.Pass.Visual && !W.Pass.Complex && NeedsTextLayout(text);
  if (W.Line.MeasureMode) {
    MeasureRun(W, text);
  } else {
    DrawRun(W, text);
  }
  if (FitRun(W, Run) && complex) W.Pass.Complex = true;
}

bool IsLinkTag(std::string_view Markup) {
  const std::size_t at = Markup.size() > 1 && Markup[1] == '/' ? 2 : 1;
  return at < Markup.size() && (Markup[at] == 'a' || Markup[at] == 'A');
}

void ProcessTag(TLineWork& W) {
  const std::size_t end = W.Scan.Find(W.Markup, '>');
  if (W.Pass.HrefBackup != nullptr && !W.Pass.HrefSaved && IsLinkTag(W.Markup)) {
    *W.Pass.HrefBackup = W.State.AnchorHref;
    W.Pass.HrefSaved = true;
  }
  W.Line.Markup = W.Markup;
  W.Line.TagEnd = end;
  W.HrefChanged |= IsLinkTag(W.Markup);
  ApplyTag(W.Canvas, W.State, W.Values, W.Line);
  if (W.Line.ImageDeferred) return;
  if (end != npos) {
    Take(W, end + 1);
  } else {
    // A tag that never closes takes the rest of the markup with it, and
    // none of it belongs to the line.
    W.Markup = W.Markup.substr(W.Markup.size());
  }
}

void RunItems(TLineWork& W) {
  while (!W.Markup.empty() && !W.Line.StopLine && !W.Line.ImageDeferred) {
    const std::string_view run = CutRun(W);
    if (!run.empty()) ProcessRun(W, run);
    if (W.Line.StopLine || W.Markup.empty() || W.Markup.front() != '<') continue;
    ProcessTag(W);
  }
}

// A hit on a run's drawn glyphs, and the boxes of links, where the visual
// order put them; a run that the order splits has a box for each part.
void HitVisualLine(TLineWork& W) {
  TRenderState& state = W.State;
  const std::vector<TVisualRun>& runs = W.Pass.Visual->Runs();
  if (state.Links)
    for (const TVisualRun& run : runs)
      if (run.Link >= 0)
        (*state.Links)[static_cast<std::size_t>(run.Link)].Text.append(run.Decoded);
  const HDC dc = W.Canvas.Handle();
  for (const TVisualSpan& span : W.Pass.Visual->Spans(dc->Device())) {
    if (span.Run >= runs.size()) continue;
    const TVisualRun& run = runs[span.Run];
    if (!run.InAnchor) continue;
    if (span.Left < W.Line.HitX && W.Line.HitX < span.Right && run.Top < W.Line.HitY &&
        W.Line.HitY < run.Bottom) {
      W.Values.LineHit = true;
      state.AnchorHit = W.Pass.Visual->Hrefs()[run.Href];
    }
    if (!state.Links || run.Link < 0) continue;
    TRect box = Rect(span.Left, std::max(run.Top, state.LinkBandTop), span.Right,
                     std::min(run.Bottom, state.LinkBandBottom));
    if (box.Left < box.Right && box.Top < box.Bottom)
      (*state.Links)[static_cast<std::size_t>(run.Link)].Boxes.push_back(box);
  }
}

void FinishVisualLine(TLineWork& W) {
  if (W.Pass.Visual->Runs().empty()) return;
  // A measuring pass keeps the line's end in its width, a drawing pass in
  // the work rectangle.
  W.Pass.Visual->SetLineRight(
      std::max(W.Line.WorkRect.Left, WrapAdd(W.Line.Area.Left, W.Values.LineWidth)));
  if (W.Line.MeasureMode) {
    HitVisualLine(W);
  } else {
    W.Pass.Visual->Draw(W.Canvas.Handle()->Painter());
  }
}

// Writes the per-line values back to the caller's variables on every exit,
// also when a tag raises an error.
class TValuesWriteBack {
 public:
  TValuesWriteBack(TLineValues& Values, std::int32_t& LineWidth, std::int32_t& LineHeight,
                   std::int32_t& SubExtra, std::int32_t& SupExtra, std::int32_t& ValignOffset,
                   std::uint8_t& LineAlignment, bool& LineHit)
      : values_(Values),
        lineWidth_(LineWidth),
        lineHeight_(LineHeight),
        subExtra_(SubExtra),
        supExtra_(SupExtra),
        valignOffset_(ValignOffset),
        lineAlignment_(LineAlignment),
        lineHit_(LineHit) {}
  TValuesWriteBack(const TValuesWriteBack&) = delete;
  TValuesWriteBack& operator=(const TValuesWriteBack&) = delete;
  ~TValuesWriteBack() {
    lineWidth_ = values_.LineWidth;
    lineHeight_ = values_.LineHeight;
    subExtra_ = values_.SubExtra;
    supExtra_ = values_.SupExtra;
    valignOffset_ = values_.ValignOffset;
    lineAlignment_ = values_.LineAlignment;
    lineHit_ = values_.LineHit;
  }

 private:
  TLineValues& values_;
  std::int32_t& lineWidth_;
  std::int32_t& lineHeight_;
  std::int32_t& subExtra_;
  std::int32_t& supExtra_;
  std::int32_t& valignOffset_;
  std::uint8_t& lineAlignment_;
  bool& lineHit_;
};

}  // namespace

std::int32_t AlignedLeft(const TRect& LineRect, std::uint8_t Alignment, std::int32_t LineWidth) {
  switch (Alignment) {
    case 1:
      return WrapSub(LineRect.Right, LineWidth);
    case 2: {
      const std::int64_t room = std::int64_t{LineRect.Right} - LineRect.Left - LineWidth;
      const std::int64_t half = room >= 0 ? room / 2 : -((1 - room) / 2);
      return static_cast<std::int32_t>(LineRect.Left + half);
    }
    default:
      return LineRect.Left;
  }
}

void RenderMarkupLine(TCanvas& Canvas, std::string_view& Markup, TRect Area, bool MeasureMode,
                      TLineValues& Values, std::int32_t HitX, std::int32_t HitY,
                      std::string_view& Consumed, TRenderState& State, TLinePass& Pass) {
  TMarkupScan ownScan(Markup);
  TMarkupScan& scan = Pass.Scan != nullptr ? *Pass.Scan : ownScan;

  Consumed = Markup.substr(0, 0);
  Area.Bottom = WrapSub(Area.Bottom, Values.SubExtra);
  Values.LineWidth = 0;
  Values.LineHeight = Canvas.TextHeight("gh");
  Values.LineHit = false;

  TLineWork work{Canvas,         State, Values,        Pass, scan, Markup,
                 TLineContext{}, 0,     Markup.data(), 0,    {}};
  work.Line.Area = Area;
  work.Line.MeasureMode = MeasureMode;
  work.Line.HitX = HitX;
  work.Line.HitY = HitY;
  work.Line.WorkRect = Area;

  if (Pass.Visual) Pass.Visual->Start(Values.LineAlignment, Area.Left);
  RunItems(work);
  if (Pass.Visual) FinishVisualLine(work);

  Values.LineWidth = WrapSub(Values.LineWidth, work.TrailingSpace);
  if (Values.LineWidth > State.ExtentX) State.ExtentX = Values.LineWidth;
  Consumed = std::string_view(work.TakenStart, work.Taken);
}

void RenderMarkupLine(TCanvas& Canvas, std::string_view& Markup, TRect Area, bool MeasureMode,
                      std::int32_t& LineWidth, std::int32_t& LineHeight, std::int32_t& SubExtra,
                      std::int32_t& SupExtra, std::int32_t& ValignOffset,
                      std::uint8_t& LineAlignment, std::int32_t HitX, std::int32_t HitY,
                      bool& LineHit, std::string_view& Consumed, TRenderState& State) {
  TLineValues values{LineWidth,    LineHeight,    SubExtra, SupExtra,
                     ValignOffset, LineAlignment, LineHit};
  const TValuesWriteBack writeBack(values, LineWidth, LineHeight, SubExtra, SupExtra, ValignOffset,
                                   LineAlignment, LineHit);
  TLinePass pass;
  RenderMarkupLine(Canvas, Markup, Area, MeasureMode, values, HitX, HitY, Consumed, State, pass);
}

}  // namespace glimra
