#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "glimra/glimra_export.h"
#include "glimra/platform/Classes.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

class TBitmap;
class TCanvas;

// Pictures of one size, kept in cells and drawn by index.
class GLIMRA_EXPORT TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  std::string ClassName() const override { return "TCustomImageList"; }

  // 16 x 16 unless set; a change of either size removes every picture.
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  void SetWidth(std::int32_t Value);
  void SetHeight(std::int32_t Value);
  std::int32_t Count() const { return static_cast<std::int32_t>(FImages.size()); }

  // Cuts Image into cells from left to right, as many as whole cells fit; a
  // picture narrower than one cell still gives one, the rest of it
  // transparent, and a taller one is cut at the cell's bottom. With a Mask,
  // its dark pixels are the opaque ones and its light pixels transparent.
  // Returns the index of the first new picture, or -1 for an empty Image.
  // New cells beyond the picture budget together, each counted with what a
  // picture costs beside its pixels, raise EInvalidGraphic "Bitmap image is
  // not valid", and the list stays as it was.
  std::int32_t Add(TBitmap& Image, TBitmap* Mask);
  // Draws picture Index with its transparency at (X, Y); a disabled picture
  // is drawn greyed. An index outside the list draws nothing.
  void Draw(TCanvas& Canvas, std::int32_t X, std::int32_t Y, std::int32_t Index,
            bool Enabled = true);
  // Sizes Image to the cell, fills it white and draws picture Index into it;
  // outside the list it stays white.
  void GetBitmap(std::int32_t Index, TBitmap& Image);
  void Clear();

 private:
  void SetSize(std::int32_t NewWidth, std::int32_t NewHeight);
  const QImage* Picture(std::int32_t Index) const;

  std::int32_t FWidth = 16;
  std::int32_t FHeight = 16;
  std::vector<QImage> FImages;
};

class GLIMRA_EXPORT TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
  std::string ClassName() const override { return "TImageList"; }
};

}  // namespace glimra
