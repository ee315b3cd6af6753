#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "glimra/glimra_export.h"

namespace glimra {

// Reads a picture file held in memory with every reader Qt has (PNG, JPEG,
// GIF, and SVG where Qt's SVG module is installed), alpha included. Windows
// bitmaps go through the project's own decoder (DecodeWindowsBitmap) instead.
// The size a file states is checked against the picture budget before a
// pixel is decoded. Anything unreadable or beyond the budget raises
// EInvalidGraphic "Bitmap image is not valid", as a bad bitmap does.
class GLIMRA_EXPORT TPictureReader {
 public:
  explicit TPictureReader(const QByteArray& Bytes);
  TPictureReader(const TPictureReader&) = delete;
  TPictureReader& operator=(const TPictureReader&) = delete;

  // Reads the header alone: raises when no reader knows the format, the
  // size is unknown or the picture would pass the budget.
  void CheckHeader();
  // Decodes the picture: 32-bit RGB, or premultiplied ARGB when it has an
  // alpha channel. Checks the header first if that was not done.
  QImage Read();

 private:
  bool IsWindowsBitmap() const;

  QByteArray bytes_;
  QBuffer buffer_;
  QImageReader reader_;
  bool checked_ = false;
};

}  // namespace glimra
