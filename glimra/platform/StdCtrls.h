#pragma once

#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/Controls.h"

namespace glimra {

// A caption drawn on its parent. With AutoSize it takes the size of its text.
class GLIMRA_EXPORT TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  std::string ClassName() const override { return "TLabel"; }

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Without it the label's area keeps what its parent painted.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // "&" underlines the next character, "&&" draws one "&".
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);

  void Loaded() override;

 protected:
  void Paint() override;
  void TextChanged() override;
  // Sizes the label to its text, when AutoSize is on and it is not being read.
  void AdjustBounds();

 private:
  UINT TextFlags() const;
  void CMFontChanged(TMessage& Message);

  bool FAutoSize = true;
  TAlignment FAlignment = taLeftJustify;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
};

}  // namespace glimra
