#pragma once

#include <string>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/StdCtrls.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {

// The demonstration's main form: five explanatory labels and a status bar
// with eight panels and a button inside it. Everything it shows comes from
// its form description, which it reads from the program's resources when it
// is created.
class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* AOwner);
  std::string ClassName() const override { return "TForm1"; }

  // Owned by the form, like every component its description builds.
  TGlimraBar* GlimraBar1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;

  // Opens the address in Label4's caption, with the form as owner window.
  void Label4Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);

 private:
  void BindFields();
};

extern TForm1* Form1;

// The form description of TForm1 as the program carries it.
std::string QuorbelFormDescription();
// The resource path of the program's main icon.
inline constexpr const char* kQuorbelIcon = ":/quorbel/quorbel.png";
// Makes the program's resources available; idempotent.
void InitQuorbelResources();

}  // namespace glimra
