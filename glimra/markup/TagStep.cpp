#include "glimra/markup/TagStep.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "glimra/markup/Attributes.h"
#include "glimra/markup/ImageTag.h"
#include "glimra/markup/RenderMarkup.h"
#include "glimra/markup/TagPainting.h"
#include "glimra/markup/TextHelpers.h"
#include "glimra/markup/Wrapping.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

// A Windows face name holds at most 31 characters.
constexpr std::size_t kMaxFaceName = 31;

// Everything one handler needs, so that each tag is one small function.
struct TTagStep {
  TCanvas& Canvas;
  TRenderState& State;
  TLineValues& Values;
  TLineContext& Line;

  std::string_view Markup() const { return Line.Markup; }
  bool StartsWith(std::string_view prefix) const { return StartsWithNoCase(Line.Markup, prefix); }
  bool HasTagEnd() const { return Line.TagEnd != std::string_view::npos; }
  bool DrawPass() const { return !Line.MeasureMode; }
  TFont& Font() const { return Canvas.Font(); }
};

void IncludeStyle(TFont& font, TFontStyle style) {
  TFontStyles styles = font.Style();
  styles.Include(style);
  font.SetStyle(styles);
}

void ExcludeStyle(TFont& font, TFontStyle style) {
  TFontStyles styles = font.Style();
  styles.Exclude(style);
  font.SetStyle(styles);
}

// ---- opening tags ----

void OpenAnchor(TTagStep& step) {
  IncludeStyle(step.Font(), fsUnderline);
  if (!step.State.KeepColors) step.Font().SetColor(step.State.LinkColor);
  step.State.AnchorHref = std::string(AttributeValueOrNext(AttributeText(step.Line, 3), "href"));
  step.State.InAnchor = true;
  // A pass that lists links starts an entry at each opening tag.
  if (step.State.Links) step.State.Links->push_back(TMarkupLink{step.State.AnchorHref, {}, {}});
}

void OpenBlink(TTagStep& step) {
  // Hidden text is drawn in the colour of its background.
  if (!step.State.BlinkOn) step.Font().SetColor(step.Canvas.Brush().Color());
}

void OpenBody(TTagStep& step) {
  const std::string_view attributes = AttributeText(step.Line, 6);
  if (!step.DrawPass()) return;
  if (const auto background = AttributeValue(attributes, "background")) {
    DrawBodyBackground(step.Canvas, step.State, *background);
  }
  if (const auto bgcolor = AttributeValue(attributes, "bgcolor")) {
    FillBodyColor(step.Canvas, step.State, *bgcolor);
  }
}

void OpenB(TTagStep& step) {
  if (step.StartsWith("<BR>")) {
    step.Line.StopLine = true;
    step.State.PlainText.push_back('\r');
  }
  if (step.StartsWith("<B>")) IncludeStyle(step.Font(), fsBold);
  if (step.StartsWith("<BLINK")) OpenBlink(step);
  if (step.StartsWith("<BODY")) OpenBody(step);
}

// Each face a text names is looked up by the font system, and a face it does
// not have can cost a search through every installed font, so one text names
// at most kMaxFaces faces; a FONT tag naming yet another keeps the face in
// effect. Faces compare without regard to case, as the font system's do.
constexpr std::size_t kMaxFaces = 16;

bool FaceAllowed(TRenderState& state, std::string_view face) {
  std::string folded = UpperCase(face);
  if (std::find(state.Faces.begin(), state.Faces.end(), folded) != state.Faces.end()) return true;
  if (state.Faces.size() >= kMaxFaces) return false;
  state.Faces.push_back(std::move(folded));
  return true;
}

void OpenFont(TTagStep& step) {
  if (!step.HasTagEnd()) return;
  const std::string_view attributes = AttributeText(step.Line, 5);
  TFont& font = step.Font();
  if (const auto face = AttributeValue(attributes, "face"); face && !face->empty()) {
    const std::string_view name = face->substr(0, AnsiCharBoundary(*face, kMaxFaceName));
    if (FaceAllowed(step.State, name)) font.SetName(name);
  }
  if (const auto color = AttributeValue(attributes, " color"); color && !step.State.KeepColors) {
    TColor value = font.Color();
    if (ApplyColorValue(*color, value)) font.SetColor(value);
  }
  if (const auto bgcolor = AttributeValue(attributes, "bgcolor");
      bgcolor && step.DrawPass() && !step.State.KeepColors) {
    TBrush& brush = step.Canvas.Brush();
    step.State.BaseBrushColor = brush.Color();
    TColor value = brush.Color();
    if (ApplyColorValue(*bgcolor, value)) brush.SetColor(value);
  }
  if (const auto size = AttributeValue(attributes, "size")) font.SetSize(StrToInt(*size));
}

void DrawRule(TTagStep& step) {
  step.Line.StopLine = true;
  if (!step.DrawPass()) return;
  DrawRuleLine(step.Canvas, step.State, step.Line.Area.Left, step.Line.Area.Right,
               WrapAdd(step.Line.WorkRect.Bottom, 1));
}

void Indent(TTagStep& step) {
  const std::string_view x = AttributeValueOrNext(AttributeText(step.Line, 3), "x", 1);
  const std::optional<std::int32_t> n = TryStrToInt(x);
  if (!n || *n <= step.Values.LineWidth) return;
  step.Values.LineWidth = *n;
  // A right-to-left line indents from where the line starts, so that its
  // order mirrors the indentation from the right edge; left to right it is
  // measured from the bounds, as it always was.
  const std::int32_t from = step.State.RightToLeft ? step.Line.Area.Left : step.State.Bounds.Left;
  step.Line.WorkRect.Left = WrapAdd(from, *n);
}

void OpenI(TTagStep& step) {
  if (step.StartsWith("<I>")) IncludeStyle(step.Font(), fsItalic);
  if (step.StartsWith("<IND")) Indent(step);
  if (step.StartsWith("<IMG")) ApplyImageTag(step.Canvas, step.State, step.Values, step.Line);
}

void Align(TTagStep& step) {
  if (!step.HasTagEnd()) return;
  const std::string_view attributes = AttributeText(step.Line, 3);
  if (PosNoCase("right", attributes) > 0) step.Values.LineAlignment = 1;
  if (PosNoCase("left", attributes) > 0) step.Values.LineAlignment = 0;
  if (PosNoCase("center", attributes) > 0) step.Values.LineAlignment = 2;
}

void OpenS(TTagStep& step) {
  if (step.StartsWith("<S>")) IncludeStyle(step.Font(), fsStrikeOut);
  if (step.StartsWith("<SUB>")) step.State.SubActive = true;
  if (step.StartsWith("<SUP>")) step.State.SupActive = true;
}

void Opening(TTagStep& step, char selector) {
  switch (selector) {
    case 'A':
      return OpenAnchor(step);
    case 'B':
      return OpenB(step);
    case 'F':
      return OpenFont(step);
    case 'H':
      return DrawRule(step);
    case 'I':
      return OpenI(step);
    case 'P':
      return Align(step);
    case 'S':
      return OpenS(step);
    case 'U':
      return IncludeStyle(step.Font(), fsUnderline);
    default:
      return;
  }
}

// ---- closing tags: they restore fixed base values, nothing is stacked ----

void CloseAnchor(TTagStep& step) {
  ExcludeStyle(step.Font(), fsUnderline);
  if (!step.State.KeepColors) step.Font().SetColor(step.State.BaseFont.Color());
  step.State.InAnchor = false;
}

void CloseB(TTagStep& step) {
  // The end of blinking text must show it again, whatever KeepColors says,
  // or the rest of the markup stays hidden.
  if (step.StartsWith("</BL")) {
    step.Font().SetColor(step.State.BaseFont.Color());
  } else {
    ExcludeStyle(step.Font(), fsBold);
  }
}

void CloseFont(TTagStep& step) {
  TFont& font = step.Font();
  const TFont& base = step.State.BaseFont;
  font.SetName(base.Name());
  // The height is the exact form of the size; going through points could
  // round a pixel height of the base font to a neighbouring one.
  font.SetHeight(base.Height());
  if (step.State.KeepColors) return;
  font.SetColor(base.Color());
  if (step.DrawPass()) step.Canvas.Brush().SetColor(step.State.BaseBrushColor);
}

void CloseS(TTagStep& step) {
  const std::string_view markup = step.Markup();
  if (markup.size() >= 4 && UpCase(markup[3]) == 'U') {
    step.State.SubActive = false;
    step.State.SupActive = false;
  } else {
    ExcludeStyle(step.Font(), fsStrikeOut);
  }
}

void Closing(TTagStep& step, char selector) {
  switch (selector) {
    case 'A':
      return CloseAnchor(step);
    case 'B':
      return CloseB(step);
    case 'F':
      return CloseFont(step);
    case 'I':
      return ExcludeStyle(step.Font(), fsItalic);
    case 'P':
      step.Line.StopLine = true;
      return;
    case 'S':
      return CloseS(step);
    case 'U':
      return ExcludeStyle(step.Font(), fsUnderline);
    default:
      return;
  }
}

}  // namespace

void ApplyTag(TCanvas& Canvas, TRenderState& State, TLineValues& Values, TLineContext& Line) {
  TTagStep step{Canvas, State, Values, Line};
  const std::string_view markup = Line.Markup;
  if (markup.size() >= 2 && markup[1] == '/') {
    if (markup.size() >= 3) Closing(step, UpCase(markup[2]));
  } else if (markup.size() >= 2) {
    Opening(step, UpCase(markup[1]));
  }
}

}  // namespace glimra
