/*
 * Keeps named pictures in a form ready for drawing, with a running byte total that changes
 * together with the map.
 */
#include "glimra/markup/PictureSources.h"

#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

std::int64_t PictureBytes(const QImage& Picture) {
  // The first factor is widened so that the product cannot overflow int.
  return std::int64_t{Picture.width()} * Picture.height() * 4;
}

// The form every bitmap draws from, so that a paint converts nothing.
QImage Drawable(const QImage& Picture) {
  const QImage::Format format =
      Picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  return Picture.format() == format ? Picture : Picture.convertToFormat(format);
}

}  // namespace

void TPictureSources::Add(const std::string& Name, const QImage& Picture) {
  // An empty name would answer every image tag whose source is empty.
  if (Name.empty()) return;
  if (Picture.isNull()) return Remove(Name);
  const auto old = named_.find(Name);
  // A picture being replaced does not count: with 100 bytes held, 40 of them under this name, a
  // new one of 60 makes 120.
  const std::int64_t others = bytes_ - (old == named_.end() ? 0 : PictureBytes(old->second));
  const std::int64_t bytes = PictureBytes(Picture);
  if (!FitsPictureBudget(Picture.width(), Picture.height()) || others + bytes > kPictureBudgetBytes)
    throw EOutOfResources("Out of system resources");
  // Converted before the map is touched, so a failure leaves the old picture and the total as they
  // were.
  QImage drawable = Drawable(Picture);
  if (drawable.isNull()) throw EOutOfResources("Out of system resources");
  named_.insert_or_assign(Name, std::move(drawable));
  bytes_ = others + bytes;
}

void TPictureSources::Remove(const std::string& Name) {
  const auto found = named_.find(Name);
  if (found == named_.end()) return;
  bytes_ -= PictureBytes(found->second);
  named_.erase(found);
}

const QImage* TPictureSources::Find(std::string_view Name) const {
  const auto found = named_.find(Name);
  // The pointer leads into the map, so it is valid only until the name is removed.
  return found == named_.end() ? nullptr : &found->second;
}

}  // namespace glimra
