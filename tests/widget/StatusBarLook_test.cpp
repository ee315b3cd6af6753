// The program's look: the widget's font and palette, set on the window or
// the bar, links in the palette's link colour unless the program chose one,
// progress in the highlight colours, frames from the widget's style, and a
// style sheet's background and colour. Checked on pixels of real paints.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <vector>

#include "glimra/StatusBar.h"
#include "glimra/statusbar/GlimraBar.h"
#include "widget/WidgetFixture.h"

namespace glimra {
namespace {

using StatusBarLookTest = WidgetTest;

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(30, 32, 36));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(20, 20, 22));
  p.setColor(QPalette::Text, QColor(220, 220, 220));
  p.setColor(QPalette::Button, QColor(50, 50, 55));
  p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
  p.setColor(QPalette::Highlight, QColor(40, 120, 200));
  p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  p.setColor(QPalette::Link, QColor(120, 190, 255));
  return p;
}

// The height a QStatusBar with a QLabel has in the same window font.
int LabelBarHeight(const QFont& font) {
  QMainWindow window;
  window.setFont(font);
  auto* bar = new QStatusBar;
  window.setStatusBar(bar);
  bar->addWidget(new QLabel("Ready"));
  window.show();
  QCoreApplication::processEvents();
  return bar->sizeHint().height();
}

TEST_F(StatusBarLookTest, TheBarTakesTheWindowsFontAndItsHeight) {
  const int panel = bar->addPanel("<b>Ready</b> now", 200);
  for (const int points : {8, 10, 16, 24}) {
    SCOPED_TRACE(points);
    const QFont font("DejaVu Sans", points);
    window->setFont(font);
    Process();
    EXPECT_EQ(bar->font().pointSize(), points) << "inherited from the window";
    EXPECT_EQ(bar->control().Font().Height(), -QFontInfo(font).pixelSize());
    EXPECT_EQ(bar->sizeHint().height(), LabelBarHeight(font));
    const QRect part = bar->panelRect(panel);
    EXPECT_EQ(part.height(), QFontMetrics(font).height() + 2) << "text and its frame";
    EXPECT_TRUE(bar->rect().contains(part));
  }
  bar->setFont(QFont("DejaVu Sans", 12));
  Process();
  EXPECT_EQ(bar->control().Font().Height(), -QFontInfo(QFont("DejaVu Sans", 12)).pixelSize())
      << "the bar's own font wins over the window's";
}

// A dark palette on the window reaches the panels' background, text and
// links; the default link blue does not appear.
TEST_F(StatusBarLookTest, TheBarTakesTheWindowsPalette) {
  const int panel = bar->addPanel("<a href=\"x\">MMMM LINK</a> <b>HHHH IIII</b>", 300);
  window->setPalette(DarkPalette());
  Process();
  const QImage shot = Shot();
  const QRect part = bar->panelRect(panel).adjusted(1, 1, -1, -1);
  const QPalette dark = DarkPalette();
  EXPECT_GT(CountColour(shot, part, dark.color(QPalette::Window)), part.width() * part.height() / 2)
      << "the window background";
  EXPECT_GT(CountColour(shot, part, dark.color(QPalette::Link)), 10) << "links";
  EXPECT_GT(CountColour(shot, part, dark.color(QPalette::WindowText)), 3) << "text";
  EXPECT_EQ(CountColour(shot, part, QColor(0, 0, 255)), 0) << "no default blue";
  EXPECT_EQ(bar->linkColor(), dark.color(QPalette::Link));

  // A palette change later is followed too, without making anything again.
  QPalette light = DarkPalette();
  light.setColor(QPalette::Window, QColor(250, 240, 200));
  light.setColor(QPalette::Link, QColor(150, 0, 0));
  window->setPalette(light);
  Process();
  const QImage again = Shot();
  EXPECT_GT(CountColour(again, part, QColor(250, 240, 200)), part.width() * part.height() / 2);
  EXPECT_GT(CountColour(again, part, QColor(150, 0, 0)), 10);
}

TEST_F(StatusBarLookTest, ColoursTheProgramSetsWin) {
  const int link = bar->addPanel("<a href=\"x\">MMMM LINK</a>", 150);
  const int marked =
      bar->addPanel("<a href=\"x\"><font color=\"#00ff00\">MMMM GREEN</font></a>", 150);
  window->setPalette(DarkPalette());
  bar->setLinkColor(QColor(255, 128, 0));
  EXPECT_EQ(bar->linkColor(), QColor(255, 128, 0));
  QImage shot = Shot();
  EXPECT_GT(CountColour(shot, bar->panelRect(link), QColor(255, 128, 0)), 10);
  EXPECT_EQ(CountColour(shot, bar->panelRect(link), DarkPalette().color(QPalette::Link)), 0);
  EXPECT_GT(CountColour(shot, bar->panelRect(marked), QColor(0, 255, 0)), 10) << "the markup's own";
  bar->setLinkColor(QColor());
  shot = Shot();
  EXPECT_GT(CountColour(shot, bar->panelRect(link), DarkPalette().color(QPalette::Link)), 10)
      << "an invalid colour goes back to the palette's";
}

TEST_F(StatusBarLookTest, ProgressTakesTheHighlightOverTheBase) {
  const int progress = bar->addProgressPanel(200);
  bar->setProgress(progress, 50);
  window->setPalette(DarkPalette());
  const QImage shot = Shot();
  const QRect part = bar->panelRect(progress);
  const QRect left(part.left() + 3, part.top() + 3, part.width() / 2 - 6, part.height() - 6);
  const QRect right = left.translated(part.width() / 2, 0);
  const QPalette dark = DarkPalette();
  EXPECT_GT(CountColour(shot, left, dark.color(QPalette::Highlight)), left.width());
  EXPECT_EQ(CountColour(shot, left, dark.color(QPalette::Base)), 0);
  EXPECT_GT(CountColour(shot, right, dark.color(QPalette::Base)), right.width());
  EXPECT_GT(CountColour(shot, part, dark.color(QPalette::HighlightedText)) +
                CountColour(shot, part, dark.color(QPalette::Text)),
            5)
      << "the text in both";

  bar->control().Panels().Items(progress)->Progress().SetColor(clRed);
  const QImage red = Shot();
  EXPECT_GT(CountColour(red, left, QColor(255, 0, 0)), left.width()) << "an explicit colour wins";
}

// Records the frames the style is asked for.
class FrameRecorder : public QProxyStyle {
 public:
  FrameRecorder() : QProxyStyle(QStyleFactory::create("Fusion")) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameStatusBarItem) frames.push_back(option->rect);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  mutable std::vector<QRect> frames;
};

TEST_F(StatusBarLookTest, TheWidgetsStyleFramesThePanels) {
  auto* style = new FrameRecorder;
  style->setParent(bar);
  bar->setStyle(style);
  const int a = bar->addPanel("a", 80);
  const int b = bar->addTextPanel("b", 80);
  const int none = bar->addPanel("none", 80);
  bar->control().Panels().Items(none)->SetBevel(pbNone);
  Shot();
  const QPoint offset(bar->control().Left(), bar->control().Top());
  std::vector<QRect> panelFrames;
  for (const QRect& r : style->frames) panelFrames.push_back(r.translated(offset));
  for (const int index : {a, b}) {
    SCOPED_TRACE(index);
    EXPECT_NE(std::find(panelFrames.begin(), panelFrames.end(), bar->panelRect(index)),
              panelFrames.end());
  }
  EXPECT_EQ(std::find(panelFrames.begin(), panelFrames.end(), bar->panelRect(none)),
            panelFrames.end())
      << "a panel without a bevel has no frame";
  EXPECT_FALSE(bar->control().PartBorders()) << "the native bevels are off";
}

TEST_F(StatusBarLookTest, AStyleSheetsBackgroundAndColourApplyToThePanels) {
  const int markup = bar->addPanel("MMMM WWWW", 150);
  const int text = bar->addTextPanel("MMMM WWWW", 150);
  bar->setStyleSheet("QStatusBar { background: rgb(10, 80, 20); color: rgb(250, 240, 0); }");
  Process();
  const QImage shot = Shot();
  for (const int index : {markup, text}) {
    SCOPED_TRACE(index);
    const QRect part = bar->panelRect(index).adjusted(1, 1, -1, -1);
    EXPECT_GT(CountColour(shot, part, QColor(10, 80, 20)), part.width() * part.height() / 2);
    EXPECT_GT(CountColour(shot, part, QColor(250, 240, 0)), 10);
  }
  // The items' rule frames the panels as it frames QStatusBar's items.
  bar->setStyleSheet("QStatusBar::item { border: 1px solid rgb(255, 0, 255); }");
  Process();
  const QImage framed = Shot();
  const QRect part = bar->panelRect(markup);
  EXPECT_GE(CountColour(framed, part, QColor(255, 0, 255)), part.width() * 2);
}

// A PNG file and a named picture draw with their transparency: opaque red
// where they are opaque, the window behind them where they are clear.
TEST_F(StatusBarLookTest, PicturesDrawWithTheirTransparency) {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) picture.setPixel(x, y, qRgba(255, 0, 0, 255));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("half.png");
  ASSERT_TRUE(picture.save(file, "PNG"));
  bar->addImage("half", picture);
  const int named = bar->addPanel("<img src=\"half\">", 60);
  const int fromFile = bar->addPanel(QString("<img src=\"file://%1\">").arg(file), 60);
  window->setPalette(DarkPalette());
  const QImage shot = Shot();
  const QColor window = DarkPalette().color(QPalette::Window);
  for (const int index : {named, fromFile}) {
    SCOPED_TRACE(index);
    const QRect part = bar->panelRect(index);
    EXPECT_GE(CountColour(shot, part, QColor(255, 0, 0)), 8 * 12) << "the opaque half";
    // Right of the opaque half, where the picture is clear, the window shows.
    int red = 0;
    for (int x = part.left(); x < part.right(); ++x)
      if (shot.pixelColor(x, part.center().y()) == QColor(255, 0, 0)) red = x;
    ASSERT_GT(red, 0);
    EXPECT_EQ(shot.pixelColor(red + 4, part.center().y()), window);
  }
  const WarningCounter warnings("glimra::StatusBar::addImage");
  // One pixel row beyond the budget, never touched.
  bar->addImage("huge", QImage(4096, 4097, QImage::Format_ARGB32));
  EXPECT_EQ(warnings.Count(), 1) << "beyond the picture budget";
}

// A picture of part of the bar (a grab of one panel, a render of part of its
// parent) shows what the window shows there, text and pictures included.
TEST_F(StatusBarLookTest, AGrabOfOnePanelShowsWhatTheWindowShows) {
  QImage picture(12, 12, QImage::Format_ARGB32);
  picture.fill(qRgba(255, 0, 0, 255));
  bar->addImage("red", picture);
  bar->addPanel("first panel", 150);
  const int second = bar->addPanel("<img src=\"red\"> <B>second</B>", 150);
  const QImage shot = Shot();
  const QRect part = bar->panelRect(second);
  const QImage alone = bar->grab(part).toImage().convertToFormat(shot.format());
  EXPECT_GE(CountColour(alone, alone.rect(), QColor(255, 0, 0)), 12 * 12);
  EXPECT_EQ(alone, shot.copy(part));
}

}  // namespace
}  // namespace glimra
