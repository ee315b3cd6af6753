#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Types.h"

class QPainter;
class QPaintDevice;

namespace glimra {

// Text that a line of runs placed side by side cannot show as Qt shows it:
// right-to-left characters, letters of a joining script, combining marks,
// explicit direction controls or emoji. Linear in the bytes; in code page
// 1252 no text is.
GLIMRA_EXPORT bool NeedsTextLayout(std::string_view Text);

// Whether the first strong character of the text outside the markup's tags
// is right-to-left, as Qt::LayoutDirectionAuto decides a paragraph's
// direction. Reads no further than that character.
GLIMRA_EXPORT bool StartsRightToLeft(std::string_view Markup);

// One run of a line as its second pass met it: its text and font, and where
// the line renderer placed it in logical order.
struct TVisualRun {
  QString Text;
  QFont Font;
  QColor Color;
  std::optional<QColor> Background;
  // The run's box in logical order: Left and Right along the line; Top and
  // Bottom its measured box (hit tests) or the bottom its line is drawn on.
  std::int32_t Left = 0;
  std::int32_t Right = 0;
  std::int32_t Top = 0;
  std::int32_t Bottom = 0;
  std::int32_t Descent = 0;
  // The height of its line with external leading, which an opaque
  // background fills.
  std::int32_t CellHeight = 0;
  // The width of the blank that ends the run, or 0.
  std::int32_t TrailingSpace = 0;
  bool InAnchor = false;
  // The link's href, in the line's Hrefs.
  std::size_t Href = 0;
  // The entry of the link list it belongs to, or -1.
  int Link = -1;
  std::string Decoded;
};

// Where a run's glyphs landed: one span for each stretch of it that the
// bidirectional order keeps together, left to right on the line.
struct TVisualSpan {
  std::size_t Run = 0;
  std::int32_t Left = 0;
  std::int32_t Right = 0;
};

// A stretch of a line that holds no text, a picture's or an indentation's,
// and where the line's order puts it.
struct TVisualGap {
  std::int32_t Left = 0;
  std::int32_t Right = 0;
  std::int32_t Place = 0;
};

// The runs of one line, laid out once over the whole line by QTextLayout
// with a format for each run, so that the Unicode bidirectional algorithm
// orders them, a tag inside a joined word keeps its letters joined, marks
// stay on their bases and missing characters come from Qt's fallback fonts.
class GLIMRA_EXPORT TVisualLine {
 public:
  explicit TVisualLine(bool RightToLeft) : rightToLeft_(RightToLeft) {}
  bool RightToLeft() const { return rightToLeft_; }
  std::vector<TVisualRun>& Runs() { return runs_; }
  std::vector<std::string>& Hrefs() { return hrefs_; }
  // Starts a line aligned as LineAlignment says (0 left, 1 right, 2 centre).
  void Start(std::uint8_t Alignment, std::int32_t LineLeft = 0) {
    runs_.clear();
    hrefs_.clear();
    alignment_ = Alignment;
    lineLeft_ = LineLeft;
    lineRight_ = LineLeft;
  }
  // Where the line's pictures and indentations end, past its last run.
  void SetLineRight(std::int32_t LineRight) { lineRight_ = LineRight; }

  // Draws the runs in visual order, at the edge of their logical place that
  // the alignment keeps.
  void Draw(QPainter& Painter) const;
  // The spans of every run as Draw places them, in one pass over the line.
  std::vector<TVisualSpan> Spans(QPaintDevice* Device) const;
  // In a right-to-left line the stretches without text are ordered with its
  // text as neutral characters, as wide as they are; elsewhere each piece of
  // text between them keeps its place and so do they (none is listed).
  std::vector<TVisualGap> Gaps(QPaintDevice* Device) const;

 private:
  // The runs as they are laid out, with a run for each stretch without
  // text when the line is ordered whole, and the index in runs_ of each (or
  // none, for such a stretch).
  struct TLaidRuns {
    std::vector<TVisualRun> Runs;
    std::vector<std::size_t> Source;
  };
  TLaidRuns Laid(QPaintDevice* Device) const;
  std::vector<TVisualSpan> AllSpans(const TLaidRuns& Laid, QPaintDevice* Device) const;

  bool rightToLeft_;
  std::uint8_t alignment_ = 0;
  std::int32_t lineLeft_ = 0;
  std::int32_t lineRight_ = 0;
  std::vector<TVisualRun> runs_;
  std::vector<std::string> hrefs_;
};

}  // namespace glimra
