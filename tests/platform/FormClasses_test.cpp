// Forms, labels and speed buttons in form descriptions: what is written for
// them, what is left out as a default, and that a description reads back.
#include "glimra/platform/FormClasses.h"

#include <gtest/gtest.h>

#include <string>

#include "glimra/platform/Buttons.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/FormWriter.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/StdCtrls.h"

namespace glimra {
namespace {

// Registration runs again before each test, so RegisterFormClasses has to bear repeated calls. The
// tests never delete their forms: Application owns them, and TearDown destroys them.
class FormClassesTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFormClasses(); }
  void TearDown() override { Application->DestroyComponents(); }
};

// Both the input and the expected output: the first test compares what the writer returns with
// this text exactly, so property order, indentation and the last line break count. A property at
// its default, such as Enabled = True, would break the comparison if added here.
const char* const kForm = R"(object Shown: TForm
  Left = 10
  Top = 20
  Width = 300
  Height = 200
  BorderStyle = bsDialog
  Caption = 'A form'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  TextHeight = 13
  OnShow = FormShow
  object Link: TLabel
    Left = 8
    Top = 9
    Width = 40
    Height = 13
    Cursor = crHandPoint
    Hint = 'opens it'
    Alignment = taCenter
    AutoSize = False
    Caption = 'Fish && chips'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsUnderline]
    ParentFont = False
    ParentShowHint = False
    ShowHint = True
    ShowAccelChar = False
    Transparent = True
    WordWrap = True
    OnClick = LinkClick
  end
  object Button: TSpeedButton
    Left = 5
    Top = 40
    Width = 19
    Height = 17
    Caption = 'B'
    Enabled = False
    Flat = True
    OnClick = LinkClick
  end
end
)";

TEST_F(FormClassesTest, ADescriptionReadsAndWritesBackAsItWas) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  int shows = 0;
  // The handlers are registered before the read, under the names the text uses, so that OnShow and
  // both OnClick lines can be bound.
  form->RegisterMethod("FormShow", TNotifyEvent([&](TObject*) { ++shows; }));
  form->RegisterMethod("LinkClick", TNotifyEvent([](TObject*) {}));
  ReadComponent(kForm, *form);

  auto& label = dynamic_cast<TLabel&>(*form->FindComponent("Link"));
  EXPECT_EQ(label.Parent(), form);
  // The text stores a size and the rectangle holds edges: 8 + 40 = 48 and 9 + 13 = 22.
  EXPECT_EQ(label.BoundsRect(), Rect(8, 9, 48, 22)) << "AutoSize False keeps the stored size";
  EXPECT_EQ(label.Cursor(), crHandPoint);
  EXPECT_EQ(label.Caption(), "Fish && chips");
  EXPECT_EQ(label.Alignment(), taCenter);
  EXPECT_EQ(label.Font().Color(), clBlue);
  EXPECT_FALSE(label.ShowAccelChar());
  EXPECT_TRUE(label.Transparent());
  EXPECT_TRUE(label.WordWrap());
  EXPECT_TRUE(label.ShowHint());
  EXPECT_TRUE(label.OnClick);
  auto& button = dynamic_cast<TSpeedButton&>(*form->FindComponent("Button"));
  EXPECT_FALSE(button.Enabled());
  EXPECT_TRUE(button.Flat());
  EXPECT_TRUE(button.ParentFont()) << "no font of its own was stored";
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  // A count of 1 also shows that reading the form did not fire OnShow.
  form->Show();
  EXPECT_EQ(shows, 1);

  // The form is visible by now, yet the text expected has no Visible line.
  EXPECT_EQ(WriteComponent(*form), kForm) << "defaults, parent fonts and parent hints left out";
}

TEST_F(FormClassesTest, CursorNamesAndUnknownProperties) {
  EXPECT_EQ(IdentToInt(CursorIdents(), "crHandPoint"), crHandPoint);
  // Names are found whatever their case; the way back gives the usual spelling.
  EXPECT_EQ(IdentToInt(CursorIdents(), "CRDEFAULT"), crDefault);
  EXPECT_EQ(IntToIdent(CursorIdents(), crSizeAll), "crSizeAll");

  TForm* form = nullptr;
  Application->CreateForm(form);
  // The bad cursor stands inside a nested label, so a reader that has already added the label to
  // the form must take it out again when it throws.
  const std::string bad =
      "object F: TForm\n  object L: TLabel\n    Cursor = crNowhere\n  end\nend\n";
  EXPECT_THROW(ReadComponent(bad, *form), EReadError);
  EXPECT_EQ(form->ComponentCount(), 0) << "nothing of the failed read is left";
}

}  // namespace
}  // namespace glimra
