#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

#include "glimra/glimra_export.h"
#include "glimra/platform/TextCache.h"

class QPainter;
class QPaintDevice;

namespace glimra {

// Shapes text once, as QPainter::drawText would for font on device, so that
// drawing it again places the same pixels without shaping.
GLIMRA_EXPORT TPieceGlyphs ShapePiece(const QString& text, const QFont& font, QPaintDevice* device);

// Draws shaped text of font with its baseline origin at origin, in the
// painter's pen.
GLIMRA_EXPORT void DrawPieceGlyphs(QPainter& painter, const QPoint& origin, const QString& text,
                                   const QFont& font, const TPieceGlyphs& glyphs);

}  // namespace glimra
