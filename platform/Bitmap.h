#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Classes.h"
#include "platform/Types.h"

namespace glimra {

class TCanvas;
class TDeviceContext;

// The program's own module, for resource look-ups.
using HINSTANCE = const void*;
extern const HINSTANCE HInstance;

// An off-screen picture with a canvas of its own. A new bitmap is empty
// (0 x 0); one that is given a size is filled white.
class TBitmap : public TPersistent {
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

  // Windows bitmap files; anything else raises EInvalidGraphic
  // "Bitmap image is not valid".
  void LoadFromFile(const std::string& path);
  // A bitmap resource of the module; a missing one raises EResNotFound.
  void LoadFromResourceName(HINSTANCE instance, const std::string& name);
  void SaveToPngFile(const std::string& path);

  // The picture as it stands, with every drawing made so far.
  const QImage& Image();
  void SetImage(QImage image);

  void Assign(const TPersistent* Source) override;
  std::string ClassName() const override { return "TBitmap"; }

 private:
  class BitmapCanvas;
  void ReleaseDevice();

  QImage image_;
  std::unique_ptr<BitmapCanvas> canvas_;
};

}  // namespace glimra
