#include "glimra/platform/Bitmap.h"

#include <QFileInfo>
#include <QSaveFile>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/GuiThread.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/platform/PictureCache.h"

namespace glimra {

namespace {
const char kModule = 0;

void CheckSize(std::int64_t width, std::int64_t height) {
  if (!FitsPictureBudget(width, height)) throw EOutOfResources("Out of system resources");
}

}  // namespace

const HINSTANCE HInstance = &kModule;

// The canvas of a bitmap draws on its picture through a device of its own,
// made when the canvas is first used.
class GLIMRA_NO_EXPORT TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(QImage& image) : image_(image) {}
  ~BitmapCanvas() override { SetHandle(nullptr); }

  // Ends the painter so that the picture can be read or replaced.
  void Flush() {
    if (device_) device_->Flush();
  }

 protected:
  void CreateHandle() override {
    if (!device_) device_ = std::make_unique<TDeviceContext>(image_);
    SetHandle(device_.get());
  }

 private:
  QImage& image_;
  std::unique_ptr<TDeviceContext> device_;
};

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

std::int32_t TBitmap::Width() const {
  return width_;
}
std::int32_t TBitmap::Height() const {
  return height_;
}
void TBitmap::SetWidth(std::int32_t width) {
  SetSize(width, height_);
}
void TBitmap::SetHeight(std::int32_t height) {
  SetSize(width_, height);
}
bool TBitmap::Empty() const {
  return width_ == 0 || height_ == 0;
}

void TBitmap::SetSize(std::int32_t width, std::int32_t height) {
  CheckSize(width, height);
  if (width == width_ && height == height_) return;
  Reallocate(width, height);
}

void TBitmap::Reallocate(std::int32_t width, std::int32_t height) {
  ReleaseDevice();
  QImage picture;
  if (width > 0 && height > 0) {
    picture = QImage(width, height, QImage::Format_RGB32);
    if (picture.isNull()) throw EOutOfResources("Out of system resources");
    picture.fill(Qt::white);
  }
  image_ = std::move(picture);
  width_ = width;
  height_ = height;
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(image_);
  return *canvas_;
}

void TBitmap::ReleaseDevice() {
  if (canvas_) canvas_->Flush();
}

const QImage& TBitmap::Image() {
  ReleaseDevice();
  return image_;
}

void TBitmap::SetImage(QImage image) {
  CheckSize(image.width(), image.height());
  ReleaseDevice();
  // Pictures with an alpha channel keep it, premultiplied as Qt draws them.
  const QImage::Format format =
      image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  if (!image.isNull() && image.format() != format) image = image.convertToFormat(format);
  width_ = image.width();
  height_ = image.height();
  image_ = std::move(image);
}

void TBitmap::LoadFromFile(const std::string& path) {
  // The shared cache serves the thread that draws; bitmaps made elsewhere
  // read their pictures themselves.
  SetImage(OnGuiThread() ? TPictureCache::Shared().FromFile(path) : LoadBitmapFile(path));
}

void TBitmap::LoadFromImageFile(const std::string& path) {
  SetImage(OnGuiThread() ? TPictureCache::Shared().FromImageFile(path) : LoadImageFile(path));
}

void TBitmap::LoadFromImageResource(const std::string& path) {
  SetImage(OnGuiThread() ? TPictureCache::Shared().FromImageResource(path)
                         : LoadImageResource(path));
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
  if (instance != nullptr && instance != HInstance)
    throw EResNotFound(FormatMessage("Resource %s not found", {name}));
  SetImage(OnGuiThread() ? TPictureCache::Shared().FromResource(name) : LoadBitmapResource(name));
}

bool SavePngFile(const QImage& Picture, const QString& Name, QString* Reason) {
  // Written beside the target and put in its place only when every byte is
  // on disk, so a failed write is a failure and leaves the old file. A device
  // or a pipe is no place for a picture: writing to one may never end, or
  // vanish unseen, and the new file must never be renamed over one.
  const auto fail = [Reason](const QString& why) {
    if (Reason) *Reason = why;
    return false;
  };
  const QFileInfo target(Name);
  if (target.exists() && !target.isFile()) return fail(QStringLiteral("not a regular file"));
  QSaveFile file(Name);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (!Picture.save(&file, "PNG")) {
    return fail(file.error() != QFileDevice::NoError
                    ? file.errorString()
                    : QStringLiteral("the picture cannot be encoded"));
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

void TBitmap::SaveToPngFile(const std::string& path) {
  const QImage& picture = Image();
  if (picture.isNull()) throw EInvalidGraphic("Cannot save an empty bitmap");
  if (!SavePngFile(picture, AnsiToQString(path)))
    throw Exception(FormatMessage("Cannot create file \"%s\"", {path}));
}

void TBitmap::Assign(const TPersistent* Source) {
  const auto* other = dynamic_cast<const TBitmap*>(Source);
  if (!other) return TPersistent::Assign(Source);
  if (other == this) return;
  // The source's pending drawing belongs to its picture.
  if (other->canvas_) other->canvas_->Flush();
  SetImage(other->image_);
  // An empty source may still have a size in one direction.
  width_ = other->width_;
  height_ = other->height_;
}

}  // namespace glimra
