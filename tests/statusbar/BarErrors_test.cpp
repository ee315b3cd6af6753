// A panel whose markup fails on every paint and every hit test: the error is
// reported once, no message box waits for a user, the rest of the bar still
// paints and answers the mouse, and the application's own handler hears of
// every failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryFile>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "glimra/platform/CommCtrl.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"

namespace glimra {
namespace {

constexpr char kNotABitmap[] = "Bitmap image is not valid";

// Panel 0: a link on its first line and, on the second, a picture from a
// file that exists but is no bitmap. Panel 1: a link of its own.
class BarErrorsTest : public ::testing::Test {
 protected:
  BarErrorsTest() {
    EXPECT_TRUE(text.open());
    text.write("root:x:0:0:root:/root:/bin/bash\n");
    text.flush();
    previousReport = SetReportErrorHandler([this](const std::string& m) { reports.push_back(m); });

    form->SetBounds(0, 0, 400, 90);
    bar->SetParent(form.get());
    bar->SetName("Bar");
    bar->SetSizeGrip(false);
    bar->SetHeight(40);
    AddPanel("<A href=\"first\">WWWW</A><BR><IMG src=\"file://" + text.fileName().toStdString() +
             "\">");
    AddPanel("<A href=\"second\">WWWW</A>");
    bar->OnAnchorClick = [this](TObject*, const std::string& a) { clicks.push_back(a); };
    form->Show();
  }
  ~BarErrorsTest() override {
    Application->OnException = nullptr;
    SetReportErrorHandler(previousReport);
  }

  void AddPanel(const std::string& Text) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(150);
    panel.SetStyle(psHTML);
    panel.SetText(Text);
  }
  TRect Part(std::int32_t Index) {
    TRect r;
    SendMessageA(bar->Handle(), SB_GETRECT, static_cast<WPARAM>(Index),
                 reinterpret_cast<LPARAM>(&r));
    return r;
  }
  TPoint OnLink(std::int32_t Panel) { return TPoint{Part(Panel).Left + 5, Part(Panel).Top + 7}; }
  void Move(TPoint P) { SendMessageA(bar->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y)); }
  void Press(TPoint P) {
    SendMessageA(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
    SendMessageA(bar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
  }
  // Pixels of the link colour inside a part.
  int LinkPixels(const QImage& Picture, std::int32_t Panel) {
    const TPoint origin = bar->ClientToScreen(TPoint{0, 0});
    const TPoint formOrigin = form->ClientToScreen(TPoint{0, 0});
    const TRect r = Part(Panel);
    int count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Picture.pixel(x + origin.x - formOrigin.x, y + origin.y - formOrigin.y) ==
            qRgb(0, 0, 255))
          ++count;
    return count;
  }

  QTemporaryFile text;
  TReportErrorHandler previousReport;
  std::vector<std::string> reports;
  std::vector<std::string> clicks;
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TGlimraBar* bar = new TGlimraBar(form.get());
};

TEST_F(BarErrorsTest, AFailingPanelIsReportedOnceAndTheRestOfTheBarWorks) {
  QImage picture;
  for (int i = 0; i < 3; ++i) picture = form->GrabImage();
  for (int i = 0; i < 3; ++i) {
    Move(OnLink(0));
    Move(OnLink(1));
  }
  const std::string app = QCoreApplication::applicationName().toStdString();
  EXPECT_EQ(reports, std::vector<std::string>{app + ": Bar: " + kNotABitmap})
      << "once for every paint, move and press that failed";

  EXPECT_GT(LinkPixels(picture, 0), 0) << "the line before the failing picture is drawn";
  EXPECT_GT(LinkPixels(picture, 1), 0) << "the other panel is drawn";
  Press(OnLink(0));
  Press(OnLink(1));
  EXPECT_EQ(clicks, (std::vector<std::string>{"first", "second"}))
      << "links before the failure and in other panels can be pressed";
  EXPECT_EQ(bar->Cursor(), crHandPoint);
  EXPECT_EQ(reports.size(), 1u);
}

// A picture that fails blanks its whole line, a link before it on that line
// included: what is not drawn answers neither the mouse nor the keyboard,
// and the line before it still does.
TEST_F(BarErrorsTest, OnlyLinksDrawnBeforeTheFailureAnswer) {
  const std::string bad = "<IMG src=\"file://" + text.fileName().toStdString() + "\">";
  bar->Panels().Items(0)->SetText("<A href=\"first\">WWWW</A><BR><A href=\"lost\">WWWW</A> " + bad);
  bar->Panels().Items(1)->SetText("<A href=\"second\">WWWW</A><BR><A href=\"third\">WWWW</A>");
  const QImage picture = form->GrabImage();
  std::vector<std::string> hrefs;
  for (const TBarLink& link : bar->KeyboardLinks()) hrefs.push_back(link.Link.Href);
  EXPECT_EQ(hrefs, (std::vector<std::string>{"first", "second", "third"}));

  // The second line of panel 0 where panel 1 has its second link.
  const TRect third = bar->KeyboardLinks()[2].Link.Boxes.at(0);
  const TPoint lost{OnLink(0).x, (third.Top + third.Bottom) / 2};
  const TPoint shown{OnLink(1).x, lost.y};
  Move(lost);
  EXPECT_EQ(bar->Cursor(), crDefault);
  Press(lost);
  Press(OnLink(0));
  Press(shown);
  EXPECT_EQ(clicks, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(reports.size(), 1u);
}

// Errors that differ without end: the first 32 of a control are reported,
// then one line says that no more are shown, and the control stays quiet.
TEST_F(BarErrorsTest, ManyDifferentErrorsEndInOneLine) {
  bar->Panels().Clear();
  form->SetBounds(0, 0, 2600, 90);
  for (int i = 0; i < 40; ++i) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(60);
    panel.SetText("<FONT size=\"z" + std::to_string(i) + "\">x</FONT>");
  }
  QWidget* window = bar->Handle()->Widget();
  for (int i = 0; i < 5; ++i) {
    window->repaint();
    QCoreApplication::processEvents();
  }
  const std::string app = QCoreApplication::applicationName().toStdString();
  ASSERT_EQ(reports.size(), 33u);
  EXPECT_EQ(reports[31], app + ": Bar: 'z31' is not a valid integer value");
  EXPECT_EQ(reports[32], app + ": Bar: further errors are not shown");
}

TEST_F(BarErrorsTest, TheApplicationsHandlerReceivesEveryFailure) {
  std::vector<std::string> received;
  Application->OnException = [&](TObject* sender, const std::exception& e) {
    EXPECT_EQ(sender, bar);
    received.push_back(e.what());
  };
  form->GrabImage();
  const std::size_t paints = received.size();
  EXPECT_GE(paints, 1u);
  Move(OnLink(0));
  Press(OnLink(0));
  EXPECT_EQ(received, std::vector<std::string>(paints + 2, kNotABitmap));
  EXPECT_EQ(clicks, std::vector<std::string>{"first"});
  EXPECT_TRUE(reports.empty());
}

// A refresh that fails on every tick is reported once, and the count goes on.
class TFailingTicks : public TGlimraBar {
 public:
  using TGlimraBar::TGlimraBar;

 protected:
  void TickPanels() override { throw EConvertError("'x' is not a valid integer value"); }
};

TEST(BarTickErrors, AFailingTickIsReportedOnceAndTheCountGoesOn) {
  std::vector<std::string> reports;
  const TReportErrorHandler previous =
      SetReportErrorHandler([&](const std::string& m) { reports.push_back(m); });
  auto form = std::make_unique<TForm>(nullptr);
  auto* bar = new TFailingTicks(form.get());
  bar->SetParent(form.get());
  form->Show();
  for (int i = 0; i < 3; ++i) SendMessageA(bar->Handle(), WM_TIMER, 111, 0);
  EXPECT_EQ(bar->TickCount(), 3);
  EXPECT_EQ(reports, std::vector<std::string>{QCoreApplication::applicationName().toStdString() +
                                              ": 'x' is not a valid integer value"});
  SetReportErrorHandler(previous);
}

}  // namespace
}  // namespace glimra
