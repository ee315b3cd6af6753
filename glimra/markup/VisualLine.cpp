#include "glimra/markup/VisualLine.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/TextCache.h"

namespace glimra {

namespace {

constexpr char16_t kJoiner = u'\u200D';

// The character that starts at byte at, and the byte after it.
char32_t CharAt(std::string_view text, std::size_t& at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) {
    ++at;
    return byte;
  }
  const std::size_t length = std::max<std::size_t>(1, AnsiCharLength(text, at));
  const QString unit = AnsiToQString(text.substr(at, length));
  at += length;
  if (unit.isEmpty()) return 0xFFFD;
  if (unit.size() > 1 && unit[0].isHighSurrogate() && unit[1].isLowSurrogate())
    return QChar::surrogateToUcs4(unit[0], unit[1]);
  return unit[0].unicode();
}

bool IsEmoji(char32_t c) {
  return c >= 0x10000 || (c >= 0x2600 && c <= 0x27BF) || c == 0xFE0F || c == 0x20E3;
}

bool NeedsLayout(char32_t c) {
  switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirPDF:
    case QChar::DirRLI:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDI:
    case QChar::DirNSM:
      return true;
    default:
      break;
  }
  if (QChar::isMark(c)) return true;
  const QChar::JoiningType joining = QChar::joiningType(c);
  if (joining != QChar::Joining_None && joining != QChar::Joining_Transparent) return true;
  return IsEmoji(c);
}

// An entity the renderer decodes to a neutral character, which decides no
// direction.
std::size_t EntityLength(std::string_view text, std::size_t at) {
  for (std::string_view entity : {"&lt;", "&gt;", "&amp;", "&quot;"}) {
    if (text.size() - at < entity.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < entity.size() && same; ++i)
      same = (text[at + i] | 0x20) == (entity[i] | 0x20);
    if (same) return entity.size();
  }
  return 0;
}

bool JoinsForward(char32_t c) {
  const QChar::JoiningType t = QChar::joiningType(c);
  return t == QChar::Joining_Dual || t == QChar::Joining_Left || t == QChar::Joining_Causing;
}

bool JoinsBackward(char32_t c) {
  const QChar::JoiningType t = QChar::joiningType(c);
  return t == QChar::Joining_Dual || t == QChar::Joining_Right || t == QChar::Joining_Causing;
}

char32_t CodeAt(const QString& s, qsizetype i) {
  if (s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())
    return QChar::surrogateToUcs4(s[i - 1], s[i]);
  if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
    return QChar::surrogateToUcs4(s[i], s[i + 1]);
  return s[i].unicode();
}

// The last character from from on that is not transparent to joining, or 0.
char32_t LastJoining(const QString& s, qsizetype from) {
  for (qsizetype i = s.size(); i-- > from;) {
    const char32_t c = CodeAt(s, i);
    if (QChar::joiningType(c) != QChar::Joining_Transparent) return c;
  }
  return 0;
}

char32_t FirstJoining(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char32_t c = CodeAt(s, i);
    if (QChar::joiningType(c) != QChar::Joining_Transparent) return c;
  }
  return 0;
}

// The UTF-16 units of the combining marks that begin s.
qsizetype LeadingMarks(const QString& s) {
  qsizetype i = 0;
  while (i < s.size()) {
    const char32_t c = CodeAt(s, i);
    if (!QChar::isMark(c)) break;
    i += QChar::requiresSurrogates(c) ? 2 : 1;
  }
  return i;
}

// Runs that follow each other on the line with nothing between them: a
// picture or an indentation parts a line into pieces, each ordered on its
// own and kept in its place, so that no text is drawn over the picture.
struct TPiece {
  const TVisualRun* Runs = nullptr;
  std::size_t Count = 0;
  std::size_t First = 0;  // the index of its first run in the line
};

std::vector<TPiece> Pieces(const std::vector<TVisualRun>& runs) {
  std::vector<TPiece> pieces;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i == 0 || runs[i].Left != runs[i - 1].Right) pieces.push_back({&runs[i], 0, i});
    ++pieces.back().Count;
  }
  return pieces;
}

// The line's text with one format for each run. A tag inside a joined word
// would part its letters, since Qt shapes each format apart: a zero-width
// joiner on both sides of the cut keeps the forms they have in the whole
// word.
struct TLineText {
  QString Text;
  QList<QTextLayout::FormatRange> Formats;
};

template <typename FormatFn>
TLineText Compose(TPiece piece, FormatFn format) {
  TLineText line;
  qsizetype previousStart = 0;
  for (std::size_t i = 0; i < piece.Count; ++i) {
    const TVisualRun& run = piece.Runs[i];
    const qsizetype start = line.Text.size();
    bool joined = false;
    if (i > 0 && !run.Text.isEmpty() && start > previousStart) {
      const char32_t before = LastJoining(line.Text, previousStart);
      joined = JoinsForward(before) && JoinsBackward(FirstJoining(run.Text));
    }
    if (joined) {
      line.Text += kJoiner;
      line.Formats.back().length += 1;
      line.Text += kJoiner;
    }
    line.Text += run.Text;
    // Marks that a tag parts from their base are shaped with it, in its
    // format: Qt would set them apart on a base of their own.
    const qsizetype marks = i > 0 && !joined ? LeadingMarks(run.Text) : 0;
    if (marks > 0) line.Formats.back().length += static_cast<int>(marks);
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(start + (joined ? 1 : 0) + marks);
    range.length = static_cast<int>(line.Text.size() - range.start);
    range.format = format(piece.First + i, run);
    line.Formats.push_back(range);
    previousStart = start;
  }
  return line;
}

QTextCharFormat CharFormat(const TVisualRun& run) {
  QTextCharFormat format;
  format.setFont(run.Font, QTextCharFormat::FontPropertiesAll);
  return format;
}

// One line of the whole text, as wide as its text, left-aligned whatever its
// direction so that x 0 is its left edge.
class TLaidLine {
 public:
  TLaidLine(const TLineText& text, const QFont& font, QPaintDevice* device, bool rightToLeft)
      : layout_(text.Text, font, device) {
    CountShapedUnits(static_cast<std::size_t>(text.Text.size()));
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.setFormats(text.Formats);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    line_ = layout_.createLine();
    if (line_.isValid()) line_.setNumColumns(static_cast<int>(text.Text.size()));
    layout_.endLayout();
  }
  bool Valid() const { return line_.isValid(); }
  qreal Width() const { return line_.naturalTextWidth(); }
  qreal Ascent() const { return line_.ascent(); }
  void Draw(QPainter& painter, QPointF topLeft) const { layout_.draw(&painter, topLeft); }

 private:
  QTextLayout layout_;
  QTextLine line_;
};

// The drawn line keeps the edge its alignment keeps: a left-aligned line
// starts where its first run starts, a right-aligned one ends where its last
// run ends less the blank that ends it (which a line's width leaves out),
// and a centred one keeps the middle of the two.
std::int32_t Origin(TPiece piece, std::uint8_t alignment, qreal width) {
  const TVisualRun& last = piece.Runs[piece.Count - 1];
  const std::int64_t left = piece.Runs[0].Left;
  const std::int64_t right = std::int64_t{last.Right} - last.TrailingSpace;
  const auto wide = std::llround(width);
  std::int64_t origin = left;
  if (alignment == 1) origin = right - wide;
  if (alignment == 2) {
    const std::int64_t room = right - left - wide;
    origin = left + (room >= 0 ? room / 2 : -((1 - room) / 2));
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      origin, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Text far outside any real device is not handed to Qt, whose glyph
// positions are fixed-point numbers that overflow around 2^25.
bool Far(std::int64_t coordinate) {
  return coordinate > (std::int64_t{1} << 24) || coordinate < -(std::int64_t{1} << 24);
}

// A device that draws nothing and notes where each text item lands; the
// pen's colour names the run an item belongs to.
class TItemEngine final : public QPaintEngine {
 public:
  explicit TItemEngine(std::vector<TVisualSpan>& spans) : spans_(spans) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QRgb rgb = painter()->pen().color().rgb() & 0xFFFFFF;
    if (rgb == 0) return;
    // Every pixel the item's advance touches is in its span.
    spans_.push_back(TVisualSpan{rgb - 1, static_cast<std::int32_t>(std::floor(p.x())),
                                 static_cast<std::int32_t>(std::ceil(p.x() + item.width()))});
  }
  Type type() const override { return QPaintEngine::User; }

 private:
  std::vector<TVisualSpan>& spans_;
};

class TItemDevice final : public QPaintDevice {
 public:
  TItemDevice(std::vector<TVisualSpan>& spans, const QPaintDevice* like)
      : engine_(spans), like_(like) {}
  ~TItemDevice() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
        return 1 << 24;
      case PdmWidthMM:
      case PdmHeightMM:
        return (1 << 24) / 4;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 1 << 24;
      case PdmDpiX:
        return like_ ? like_->logicalDpiX() : 96;
      case PdmDpiY:
        return like_ ? like_->logicalDpiY() : 96;
      case PdmPhysicalDpiX:
        return like_ ? like_->physicalDpiX() : 96;
      case PdmPhysicalDpiY:
        return like_ ? like_->physicalDpiY() : 96;
      case PdmDevicePixelRatio:
        return like_ ? like_->devicePixelRatio() : 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>((like_ ? like_->devicePixelRatioF() : 1.0) *
                                devicePixelRatioFScale());
      default:
        return QPaintDevice::metric(m);
    }
  }

 private:
  mutable TItemEngine engine_;
  const QPaintDevice* like_;
};

QTextCharFormat Named(std::size_t index, const TVisualRun& run) {
  QTextCharFormat format = CharFormat(run);
  format.setForeground(QColor::fromRgb(static_cast<QRgb>(index + 1) & 0xFFFFFF));
  return format;
}

// Where the runs of a piece land, noted by drawing it once onto a device
// that draws nothing.
void AddSpans(std::vector<TVisualSpan>& spans, const TPiece& piece, QPaintDevice* device,
              bool rightToLeft, std::uint8_t alignment) {
  const TLaidLine line(Compose(piece, Named), piece.Runs[0].Font, device, rightToLeft);
  if (!line.Valid()) return;
  const std::int32_t origin = Origin(piece, alignment, line.Width());
  if (Far(origin)) return;
  TItemDevice notes(spans, device);
  QPainter painter(&notes);
  line.Draw(painter, QPointF(origin, 0));
}

// Text on an opaque background fills its cell as DrawTextA fills it: the
// run's line, external leading included, up from its bottom, over each of
// its drawn parts.
void FillBackgrounds(QPainter& painter, const TPiece& piece, bool rightToLeft,
                     std::uint8_t alignment) {
  bool any = false;
  for (std::size_t i = 0; i < piece.Count && !any; ++i) any = piece.Runs[i].Background.has_value();
  if (!any) return;
  std::vector<TVisualSpan> spans;
  AddSpans(spans, piece, painter.device(), rightToLeft, alignment);
  for (const TVisualSpan& span : spans) {
    if (span.Run < piece.First || span.Run - piece.First >= piece.Count) continue;
    const TVisualRun& run = piece.Runs[span.Run - piece.First];
    if (!run.Background || Far(run.Bottom)) continue;
    painter.fillRect(
        QRect(span.Left, run.Bottom - run.CellHeight, span.Right - span.Left, run.CellHeight),
        *run.Background);
  }
}

void DrawPiece(QPainter& Painter, const TPiece& Piece, bool rightToLeft, std::uint8_t alignment) {
  FillBackgrounds(Painter, Piece, rightToLeft, alignment);
  // Sub- and superscript, and runs in fonts of other descents, sit on
  // baselines of their own, as each run sits on the line's bottom: the piece
  // is drawn once for each, with the other runs' ink transparent. A line has
  // few; beyond four all share the first run's.
  std::map<std::int32_t, int> baselines;
  for (std::size_t i = 0; i < Piece.Count; ++i)
    baselines.emplace(Piece.Runs[i].Bottom - Piece.Runs[i].Descent, 0);
  const bool oneBaseline = baselines.size() == 1 || baselines.size() > 4;
  const std::int32_t common = Piece.Runs[0].Bottom - Piece.Runs[0].Descent;
  std::int32_t origin = 0;
  bool placed = false;
  for (const auto& entry : baselines) {
    // A name of its own: a lambda may not capture a structured binding in
    // every compiler of C++20 (clang before 16).
    const std::int32_t baseline = entry.first;
    const auto ink = [&](std::size_t, const TVisualRun& run) {
      const bool mine = oneBaseline || run.Bottom - run.Descent == baseline;
      QTextCharFormat format = CharFormat(run);
      format.setForeground(mine ? run.Color : QColor(Qt::transparent));
      return format;
    };
    const TLaidLine line(Compose(Piece, ink), Piece.Runs[0].Font, Painter.device(), rightToLeft);
    if (!line.Valid()) return;
    if (!placed) origin = Origin(Piece, alignment, line.Width());
    placed = true;
    const std::int32_t y = oneBaseline ? common : baseline;
    if (Far(origin) || Far(y)) return;
    line.Draw(Painter, QPointF(origin, y - line.Ascent()));
    if (oneBaseline) break;
  }
}

}  // namespace

bool NeedsTextLayout(std::string_view Text) {
  if (GetAnsiCodePage() != TCodePage::Utf8) return false;
  for (std::size_t at = 0; at < Text.size();) {
    if (static_cast<unsigned char>(Text[at]) < 0x80) {
      ++at;
      continue;
    }
    if (NeedsLayout(CharAt(Text, at))) return true;
  }
  return false;
}

bool StartsRightToLeft(std::string_view Markup) {
  if (GetAnsiCodePage() != TCodePage::Utf8) return false;
  int isolates = 0;
  for (std::size_t at = 0; at < Markup.size();) {
    const char byte = Markup[at];
    if (byte == '<') {
      const std::size_t end = Markup.find('>', at);
      if (end == std::string_view::npos) return false;
      at = end + 1;
      continue;
    }
    if (byte == '&') {
      const std::size_t entity = EntityLength(Markup, at);
      at += entity > 0 ? entity : 1;
      continue;
    }
    switch (QChar::direction(CharAt(Markup, at))) {
      case QChar::DirRLI:
      case QChar::DirLRI:
      case QChar::DirFSI:
        ++isolates;
        break;
      case QChar::DirPDI:
        if (isolates > 0) --isolates;
        break;
      case QChar::DirL:
        if (isolates == 0) return false;
        break;
      case QChar::DirR:
      case QChar::DirAL:
        if (isolates == 0) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

void TVisualLine::Draw(QPainter& Painter) const {
  // The layout sets the painter's pen and font as it draws; the device
  // context's state stays what it was.
  Painter.save();
  for (const TPiece& piece : Pieces(runs_)) DrawPiece(Painter, piece, rightToLeft_, alignment_);
  Painter.restore();
}

std::vector<TVisualSpan> TVisualLine::Spans(QPaintDevice* Device) const {
  std::vector<TVisualSpan> spans;
  // The pen's colour names a run; there is room for 2^24 - 1 of them.
  if (runs_.size() >= 0xFFFFFF) return spans;
  for (const TPiece& piece : Pieces(runs_))
    AddSpans(spans, piece, Device, rightToLeft_, alignment_);
  return spans;
}

}  // namespace glimra
