#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/Types.h"

namespace glimra {

// A file that cannot be opened for reading: "Cannot open file \"%s\"".
class GLIMRA_EXPORT EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A resource the module does not hold: "Resource %s not found".
class GLIMRA_EXPORT EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

class TCanvas;
class TDeviceContext;

// The program's own module, for resource look-ups.
using HINSTANCE = const void*;
extern GLIMRA_EXPORT const HINSTANCE HInstance;

// Writes a picture as a PNG file, all or nothing; false when the file cannot
// be written or names something other than a regular file, with the reason
// in Reason when one is given ("not a regular file", or the system's, such
// as "No space left on device").
GLIMRA_EXPORT bool SavePngFile(const QImage& Picture, const QString& Name,
                               QString* Reason = nullptr);

// An off-screen picture with a canvas of its own. A new bitmap is empty
// (0 x 0); one that is given a new size is filled white. Sizes below 0 or
// beyond the picture budget (PictureBudget) raise EOutOfResources "Out of
// system resources".
class GLIMRA_EXPORT TBitmap : public TPersistent {
 public:
  TBitmap();
  ~TBitmap() override;

  std::int32_t Width() const;
  std::int32_t Height() const;
  void SetWidth(std::int32_t width);
  void SetHeight(std::int32_t height);
  void SetSize(std::int32_t width, std::int32_t height);
  bool Empty() const;

  // Drawing on it goes to the picture; the canvas's device is made on demand.
  TCanvas& Canvas();

  // Windows bitmap files; anything else (devices and pipes too, and pictures
  // beyond the budget) raises EInvalidGraphic "Bitmap image is not valid", a
  // file that cannot be read EFOpenError. Paths are text in the ANSI code
  // page (see CodePage). On the GUI thread pictures come from the shared
  // TPictureCache, so a file is decoded once until it changes.
  void LoadFromFile(const std::string& path);
  // Picture files of every format Qt reads (TPictureReader), alpha included;
  // Windows bitmaps are read as LoadFromFile reads them. The errors, the
  // budget and the shared cache are LoadFromFile's.
  void LoadFromImageFile(const std::string& path);
  // A picture of any such format in Qt's resource system (path ":/..."); a
  // missing one raises EResNotFound.
  void LoadFromImageResource(const std::string& path);
  // A bitmap resource of the module; a missing one raises EResNotFound.
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);
  // An empty bitmap raises EInvalidGraphic "Cannot save an empty bitmap", a
  // file that cannot be written Exception "Cannot create file \"%s\"".
  void SaveToPngFile(const std::string& path);

  // The picture as it stands, with every drawing made so far; a null image
  // while the bitmap is empty.
  const QImage& Image();
  // Takes over a picture and its size: converted to 32-bit RGB, or to
  // premultiplied 32-bit ARGB when it has an alpha channel, which it keeps,
  // so that drawing it blends it over what is below.
  void SetImage(QImage image);

  void Assign(const TPersistent* Source) override;
  std::string ClassName() const override { return "TBitmap"; }

 private:
  class BitmapCanvas;
  void ReleaseDevice();

  void Reallocate(std::int32_t width, std::int32_t height);

  QImage image_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::unique_ptr<BitmapCanvas> canvas_;
};

}  // namespace glimra
