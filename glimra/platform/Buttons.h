#pragma once

#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/Controls.h"

namespace glimra {

enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

// A push button without a window of its own, drawn by its parent: it shows
// pressed while the left button is held over it and clicks on release.
class GLIMRA_EXPORT TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  std::string ClassName() const override { return "TSpeedButton"; }

  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TButtonState State() const { return FState; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
  void TextChanged() override { Invalidate(); }

 private:
  void SetState(TButtonState Value);

  bool FFlat = false;
  TButtonState FState = bsUp;
};

}  // namespace glimra
