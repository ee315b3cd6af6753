#include "glimra/platform/PictureReader.h"

#include <span>

#include "glimra/platform/BmpReader.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

[[noreturn]] void NotValid() {
  throw EInvalidGraphic("Bitmap image is not valid");
}

}  // namespace

TPictureReader::TPictureReader(const QByteArray& Bytes) : bytes_(Bytes), buffer_(&bytes_) {
  buffer_.open(QIODevice::ReadOnly);
  // What a file holds decides how it is read, never what it is called.
  reader_.setDecideFormatFromContent(true);
  reader_.setDevice(&buffer_);
}

bool TPictureReader::IsWindowsBitmap() const {
  return bytes_.startsWith("BM");
}

void TPictureReader::CheckHeader() {
  checked_ = true;
  // The own decoder checks every header field against the file itself.
  if (IsWindowsBitmap()) return;
  if (!reader_.canRead()) NotValid();
  const QSize size = reader_.size();
  if (!size.isValid() || !FitsPictureBudget(size.width(), size.height())) NotValid();
}

QImage TPictureReader::Read() {
  if (!checked_) CheckHeader();
  if (IsWindowsBitmap()) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes_.constData());
    return DecodeWindowsBitmap(std::span(data, static_cast<std::size_t>(bytes_.size())));
  }
  QImage picture;
  if (!reader_.read(&picture) || picture.isNull()) NotValid();
  // A reader may give more than its header said.
  if (!FitsPictureBudget(picture.width(), picture.height())) NotValid();
  const QImage::Format format =
      picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  if (picture.format() != format) picture = picture.convertToFormat(format);
  if (picture.isNull()) NotValid();
  return picture;
}

}  // namespace glimra
