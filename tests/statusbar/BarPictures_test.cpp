// The bar's pictures beyond its image list: how its files are read, the
// pictures a program names, and the theme's icons, seen through real paints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/ImageList.h"
#include "glimra/platform/ShellApi.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/platform/Window.h"
#include "glimra/statusbar/GlimraBar.h"
#include "support/Pictures.h"
#include "support/PngBuilder.h"

namespace glimra {
namespace {

// Gives a bar on a form HTML panels that name pictures, then compares what its widget shows before
// and after the source of those pictures changes. The usual path is to add panels, show the form
// and call Shown, which runs the pending events first so that a repaint asked for by a change is
// in the image. PictureAt and Ground turn a panel index into points of that image. Error messages
// gather in reports through a handler that stands only while the fixture lives.
class BarPicturesTest : public ::testing::Test {
 protected:
  BarPicturesTest() {
    EXPECT_TRUE(dir.isValid());
    png = dir.filePath("dot.png").toStdString();
    EXPECT_TRUE(
        test::WriteBytes(QString::fromStdString(png), test::Encoded(test::AlphaPicture(), "PNG")));
    // The handler captures this fixture, so the destructor has to put the former one back; a later
    // report would otherwise write into a vector that is gone.
    previousReport = SetReportErrorHandler([this](const std::string& m) { reports.push_back(m); });
    form->SetBounds(0, 0, 400, 60);
    bar->SetParent(form.get());
    bar->SetName("Bar");
    bar->SetHeight(24);
  }
  ~BarPicturesTest() override { SetReportErrorHandler(previousReport); }

  void AddPanel(const std::string& Text) {
    TGlimraPanel& panel = bar->Panels().Add();
    panel.SetWidth(60);
    panel.SetStyle(psHTML);
    panel.SetText(Text);
  }
  QWidget& Widget() { return *bar->Handle()->Widget(); }
  QImage Shown() {
    QCoreApplication::processEvents();
    return test::ShownPicture(Widget());
  }
  // Where a panel's first picture stands: one pixel into its rectangle.
  QPoint PictureAt(std::int32_t Panel) {
    const TRect r = bar->PanelRect(Panel);
    return QPoint(r.Left + 1, r.Top);
  }
  // The panel's own ground, right of its picture.
  QRgb Ground(const QImage& Picture, std::int32_t Panel) {
    // The offset fits the 60 pixel panels of AddPanel: 1 + 30 samples 31 pixels from the left
    // edge, past the picture but still inside the panel.
    return Picture.pixel(PictureAt(Panel) + QPoint(30, 4));
  }
  // Samples an opaque, a transparent and a half transparent pixel. Over a ground of 240 the last
  // should come out near red 120 and blue 247; the tolerance of 1 absorbs rounding in the blend.
  void ExpectBlendedDot(const QImage& Picture, std::int32_t Panel) {
    const QPoint at = PictureAt(Panel);
    const QRgb ground = Ground(Picture, Panel);
    EXPECT_EQ(Picture.pixel(at), qRgb(255, 0, 0));
    EXPECT_EQ(Picture.pixel(at + QPoint(2, 0)), ground) << "transparent, not black";
    const QRgb half = Picture.pixel(at + QPoint(3, 1));
    EXPECT_NEAR(qRed(half), qRed(ground) / 2, 1);
    EXPECT_NEAR(qBlue(half), (qBlue(ground) + 255) / 2, 1);
  }

  QTemporaryDir dir;
  std::string png;
  TReportErrorHandler previousReport;
  std::vector<std::string> reports;
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  // The form is declared first because this initialiser passes it on as the bar's owner.
  TGlimraBar* bar = new TGlimraBar(form.get());
};

TEST_F(BarPicturesTest, ReadsBitmapsOnlyUntilQtsReadersAreChosen) {
  EXPECT_EQ(bar->PictureReaders(), prBitmaps);
  AddPanel("<IMG src=\"file://" + png + "\">");
  form->Show();
  Shown();
  ASSERT_EQ(reports.size(), 1u);
  // Only the end is compared, because the report starts with the application's name.
  EXPECT_TRUE(reports[0].ends_with("Bar: Bitmap image is not valid")) << reports[0];

  // The panel's text stays as it is: changing the readers alone must get the same file read again
  // and painted.
  bar->SetPictureReaders(prQtImages);
  ExpectBlendedDot(Shown(), 0);
  EXPECT_EQ(reports.size(), 1u);
}

// Both panels use one name, so a single AddPicture has to reach each of them. An unknown name
// leaves the plain ground and reports no error.
TEST_F(BarPicturesTest, NamedPicturesDrawBlendedAndTheirChangesRepaint) {
  AddPanel("<IMG src=\"dot\">");
  AddPanel("<IMG src=\"dot\">");
  form->Show();
  const QImage before = Shown();
  EXPECT_EQ(before.pixel(PictureAt(1)), Ground(before, 1));

  bar->AddPicture("dot", test::AlphaPicture());
  const QImage named = Shown();
  ExpectBlendedDot(named, 0);
  ExpectBlendedDot(named, 1);

  bar->RemovePicture("dot");
  EXPECT_EQ(test::DifferingPixels(Shown(), before), 0);
  EXPECT_TRUE(reports.empty());
}

TEST_F(BarPicturesTest, ALinkOfANamedPictureMakesTheBarATabStop) {
  AddPanel("<A href=\"home\"><IMG src=\"dot\"></A>");
  form->Show();
  Shown();
  EXPECT_FALSE(bar->TabStop()) << "a link without a picture shows nothing";
  bar->AddPicture("dot", test::AlphaPicture());
  // No paint runs between the change and this check, so the tab stop must follow the picture at
  // once.
  EXPECT_TRUE(bar->TabStop());
  ASSERT_EQ(bar->KeyboardLinks().size(), 1u);
  EXPECT_EQ(bar->AnchorAtPoint(PictureAt(0).x() + 1, PictureAt(0).y() + 1), "home");
  bar->RemovePicture("dot");
  EXPECT_FALSE(bar->TabStop());
}

TEST_F(BarPicturesTest, AnImageListThatGoesLeavesNoPicturesBehind) {
  TImageList images(nullptr);
  TBitmap strip;
  strip.SetImage(test::AlphaPicture().convertToFormat(QImage::Format_RGB32).scaled(16, 16));
  images.Add(strip, nullptr);
  AddPanel("<A href=\"list\"><IMG src=\"idx:0\"></A>");
  form->Show();
  const QImage without = Shown();
  bar->SetImages(&images);
  EXPECT_NE(test::DifferingPixels(Shown(), without), 0);
  EXPECT_TRUE(bar->TabStop());
  bar->SetImages(nullptr);
  EXPECT_EQ(test::DifferingPixels(Shown(), without), 0);
  EXPECT_FALSE(bar->TabStop());
}

// At twice the pixels the icon is the theme's picture for that ratio, not
// the small one doubled.
TEST_F(BarPicturesTest, ThemeIconsDrawAtThePanelsPixelRatio) {
  bar->SetPictureReaders(prQtImages);
  AddPanel("<IMG src=\"icon:folder\">");
  form->Show();
  Shown();
  QImage picture(Widget().size() * 2, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(2);
  picture.fill(Qt::white);
  Widget().render(&picture);

  // Device pixels are twice the logical ones, so the 16 pixel icon covers 32 by 32 and the ground
  // offset of (30, 4) becomes (60, 8).
  const QPoint at = PictureAt(0) * 2;
  QImage expected(32, 32, QImage::Format_ARGB32_Premultiplied);
  // The icon's soft edges blend with what lies under them, so the expected picture needs the
  // panel's own ground first.
  expected.fill(picture.pixel(at + QPoint(60, 8)));
  expected.setDevicePixelRatio(2);
  {
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, ThemeIcon("folder").pixmap(QSize(16, 16), 2.0));
  }
  const QImage drawn = picture.copy(QRect(at, QSize(32, 32))).convertToFormat(expected.format());
  EXPECT_EQ(test::DifferingPixels(drawn, expected), 0);
}

}  // namespace
}  // namespace glimra
