#include "glimra/platform/GlyphRuns.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

bool Decorated(const QFont& font) {
  return font.underline() || font.strikeOut() || font.overline();
}

// Printable ASCII is one script item in one font engine, which is what
// drawText draws its lines over once.
bool OneItem(const QString& text) {
  return std::all_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// Qt rounds a line thickness as its fixed-point numbers round: halves up.
qreal RoundedThickness(qreal thickness) {
  return std::max(std::floor(thickness + 0.5), qreal{1});
}

// The underline, strike-out and overline that drawText draws over one item
// of width at pos, from the same font engine's metrics.
void DrawDecorations(QPainter& painter, const QPointF& pos, qreal width, const QRawFont& engine,
                     const QFont& font) {
  const QPen oldPen = painter.pen();
  const QBrush oldBrush = painter.brush();
  painter.setBrush(Qt::NoBrush);
  QPen pen = oldPen;
  pen.setStyle(Qt::SolidLine);
  pen.setWidthF(engine.lineThickness());
  pen.setCapStyle(Qt::FlatCap);
  const QLineF line(std::floor(pos.x()), pos.y(), std::floor(pos.x() + width), pos.y());
  if (font.underline()) {
    const bool antialiased = painter.renderHints().testFlag(QPainter::Antialiasing);
    if (!antialiased) pen.setWidthF(RoundedThickness(engine.lineThickness()));
    const qreal half = pen.widthF() / 2.0;
    const qreal offset = engine.underlinePosition();
    // Below the glyphs, but within the descent.
    qreal adjusted = std::ceil(offset) + half;
    if (offset <= engine.descent()) adjusted = std::min(adjusted, engine.descent() - half);
    const qreal y = pos.y() + adjusted;
    const QRectF band(line.x1(), y - half, line.x2() - line.x1(), pen.widthF());
    if (!antialiased && band.top() == std::floor(band.top())) {
      // A flat-capped horizontal line of whole pixels covers just its band.
      painter.fillRect(band, pen.color());
    } else {
      painter.setPen(pen);
      painter.drawLine(QLineF(line.x1(), y, line.x2(), y));
    }
    pen.setWidthF(engine.lineThickness());
  }
  if (font.strikeOut()) {
    painter.setPen(pen);
    painter.drawLine(line.translated(0, -engine.ascent() / 3.));
  }
  if (font.overline()) {
    painter.setPen(pen);
    painter.drawLine(line.translated(0, -engine.ascent()));
  }
  painter.setPen(oldPen);
  painter.setBrush(oldBrush);
}

}  // namespace

TPieceGlyphs ShapePiece(const QString& text, const QFont& font, QPaintDevice* device) {
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setNumColumns(static_cast<int>(text.size()));
  layout.endLayout();
  TPieceGlyphs glyphs;
  // The end of the last advance; the natural width may reach further, to
  // the last glyph's right side.
  glyphs.Width = line.cursorToX(static_cast<int>(text.size()));
  glyphs.Runs = layout.glyphRuns();
  if (Decorated(font)) {
    // Qt measures the lines of a glyph run to the last glyph's own box, not
    // to its advance as drawText does, and places them twice translated on a
    // translated painter, so the runs go without them.
    if (glyphs.Runs.size() != 1 || !OneItem(text)) {
      glyphs.Runs.clear();
      glyphs.AsText = true;
      return glyphs;
    }
    glyphs.OwnDecorations = true;
  }
  const qreal ascent = line.ascent();
  for (QGlyphRun& run : glyphs.Runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p.ry() -= ascent;
    run.setPositions(positions);
    if (glyphs.OwnDecorations) {
      run.setUnderline(false);
      run.setStrikeOut(false);
      run.setOverline(false);
    }
  }
  return glyphs;
}

void DrawPieceGlyphs(QPainter& painter, const QPoint& origin, const QString& text,
                     const QFont& font, const TPieceGlyphs& glyphs) {
  if (glyphs.AsText) {
    painter.setFont(font);
    painter.drawText(origin, text);
    return;
  }
  for (const QGlyphRun& run : glyphs.Runs) painter.drawGlyphRun(origin, run);
  if (glyphs.OwnDecorations)
    DrawDecorations(painter, origin, glyphs.Width, glyphs.Runs.front().rawFont(), font);
}

}  // namespace glimra
