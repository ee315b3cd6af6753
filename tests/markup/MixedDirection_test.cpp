// Lines that hold right-to-left text, joining scripts, marks or emoji: drawn
// in the visual order of the bidirectional algorithm as Qt's own text layout
// draws them, aligned by the paragraph's direction, with hit tests and link
// boxes on the drawn words.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <string>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/markup/VisualLine.h"
#include "glimra/platform/DeviceContext.h"
#include "glimra/platform/TextCache.h"
#include "tests/markup/RenderFixture.h"
#include "tests/support/Pictures.h"

namespace glimra::test {
namespace {

constexpr std::int32_t kWidth = 400;
constexpr std::int32_t kHeight = 24;

// A part of a line's text with the format a tag gives it.
struct TPart {
  const char* Text;
  bool Bold = false;
  bool Link = false;
  QColor Color = Qt::black;
};

class MixedDirectionTest : public RenderTest {
 protected:
  MixedDirectionTest() : RenderTest(kWidth, kHeight) {}

  QFont CanvasFont() { return Canvas().Handle()->Current().font; }

  // The baseline of a one-line panel: its line is as tall as its tallest run
  // and its text sits on the line's bottom.
  int Baseline(std::string_view text) {
    const int line = std::max(LineHeight(), MeasuredHeight(text));
    return line - Canvas().Handle()->FontFacts().Descent;
  }

  QImage Blank() {
    QImage image = Image();
    image.fill(Qt::white);
    return image;
  }

  // The parts laid out by QTextLayout with a format for each, on one line,
  // drawn with its left edge at x (or its right edge at Bounds' right for a
  // right-to-left paragraph).
  QImage Layout(const std::vector<TPart>& parts, bool rightToLeft, int baseline) {
    QImage image = Blank();
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TPart& part : parts) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(text.size());
      text += QString::fromUtf8(part.Text);
      range.length = static_cast<int>(text.size()) - range.start;
      QFont font = CanvasFont();
      font.setBold(part.Bold);
      font.setUnderline(part.Link);
      range.format.setFont(font);
      range.format.setForeground(part.Link ? QColor(Qt::blue) : part.Color);
      formats.push_back(range);
    }
    QTextLayout layout(text, CanvasFont(), &image);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    const qreal x = rightToLeft ? kWidth - std::round(line.naturalTextWidth()) : 1;
    QPainter painter(&image);
    layout.draw(&painter, QPointF(x, baseline - line.ascent()));
    return image;
  }

  // The string as QPainter::drawText draws it, its direction found from its
  // text, starting at x on baseline.
  QImage DrawText(const QString& text, int x, int baseline) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(CanvasFont());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(x, baseline), text);
    return image;
  }

  int NaturalWidth(const QString& text, bool rightToLeft) {
    QImage image = Blank();
    QTextLayout layout(text, CanvasFont(), &image);
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    return static_cast<int>(std::lround(line.naturalTextWidth()));
  }

  QImage Rendered(std::string_view markup) {
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect(Rect(0, 0, kWidth, kHeight));
    Render(markup, Rect(0, 0, kWidth, kHeight));
    return Image();
  }

  std::vector<TMarkupLink> Links(std::string_view markup) {
    return MarkupLinks(Canvas(), markup, Rect(0, 0, kWidth, kHeight), nullptr, clBlue);
  }
};

int LeftmostInk(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
  return -1;
}

int RightmostInk(const QImage& image) {
  for (int x = image.width(); x-- > 0;)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
  return -1;
}

struct TPlainCase {
  const char* Name;
  const char* Text;
  bool RightToLeft;
};

// Plain texts draw as drawText draws the same string, which decides the
// direction from the text as the panel does.
TEST_F(MixedDirectionTest, PlainTextsDrawAsDrawTextAndAsTheTextLayout) {
  const std::vector<TPlainCase> cases = {
      {"hebrew inside latin", "ab שלום עולם cd", false},
      {"latin inside hebrew", "שלום abc עולם", true},
      {"arabic with digits", "مرحبا بالعالم 123 و 45", true},
      {"digits between hebrew words", "abc 123 שלום 456 def", false},
      {"hebrew with punctuation", "שלום, עולם!", true},
      {"arabic marks", "مَرْحَبًا بِكُم", true},
      {"latin marks", "cafe\u0301 nai\u0308ve", false},
      {"embedding", "a \u202Bשלום abc\u202C d", false},
      {"nested embeddings", "\u202Bאבג \u202Adef \u202Bגדה\u202C ghi\u202C jkl\u202C", true},
      {"isolate", "x \u2067שלום abc\u2069 y", false},
      {"emoji", "ok \U0001F600 \u2713 done", false},
      {"colour emoji", "crab \U0001F980 ok", false},
      {"colour emoji in hebrew", "שלום \U0001F980 עולם", true},
      {"persian with latin and digits", "سلام دنیا ABC ۱۲۳ و 45", true},
      {"decimal number inside hebrew", "שלום 3.14 עולם", true},
      {"signed number and currency", "מחיר: -1,000.50 ₪ סה\"כ", true},
      {"number first in hebrew", "123 שלום abc", true},
      {"parentheses in hebrew", "שלום (עולם) [abc] {x}", true},
      {"hebrew in parentheses in latin", "abc (שלום) def", false},
      {"unbalanced bracket", "שלום (abc עולם", true},
      {"override", "x \u202Eabc def\u202C y", false},
      {"left override in hebrew", "שלום \u202Dעולם abc\u202C סוף", true},
      {"isolates in hebrew", "שלום \u2066abc 123\u2069 עולם \u2067אבג\u2069", true},
      {"first strong isolate", "abc \u2068שלום 12\u2069 def", false},
      {"hebrew points", "שָׁלוֹם עוֹלָם", true},
      {"arabic shadda", "مُحَمَّد abc", true},
      {"zwj family", "family \U0001F468\u200D\U0001F469\u200D\U0001F467 ok", false},
      {"flag and skin tone", "\U0001F1E9\U0001F1EA \U0001F44D\U0001F3FD ok", false},
      {"keycap", "key 1\uFE0F\u20E3 ok", false},
      {"emoji in arabic", "مرحبا \U0001F44B\U0001F3FD بالعالم", true},
      {"missing glyphs", "abc \u4E2D\u6587 \u0928\u092E\u0938\u094D\u0924\u0947 def", false},
      {"missing glyphs in hebrew", "שלום \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 עולם", true},
  };
  for (const TPlainCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage drawn = Rendered(c.Text);
    const QString text = QString::fromUtf8(c.Text);
    const int baseline = Baseline(c.Text);
    // A right-to-left paragraph ends on the right edge: at the width Qt
    // lays the line out in, rounded, from it.
    const int x = c.RightToLeft ? kWidth - NaturalWidth(text, true) : 1;
    EXPECT_EQ(DifferingPixels(drawn, DrawText(text, x, baseline)), 0);
    EXPECT_EQ(DifferingPixels(drawn, Layout({{c.Text}}, c.RightToLeft, baseline)), 0);
  }
}

bool Coloured(QRgb p) {
  return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80;
}

// A character the panel's font lacks comes from Qt's fallback fonts, colour
// emoji in colour, and the line is as wide as they draw.
TEST_F(MixedDirectionTest, ColourEmojiDrawInColourAndMeasureAsTheyDraw) {
  if (!QFontDatabase::families().contains("Noto Color Emoji"))
    GTEST_SKIP() << "no colour emoji font";
  const char* text = "crab \U0001F980 ok";
  const QImage drawn = Rendered(text);
  int coloured = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) coloured += Coloured(drawn.pixel(x, y));
  EXPECT_GT(coloured, 10);
  const TResult measured = Render(text, Rect(0, 0, kWidth, kHeight), MeasureOnly);
  EXPECT_NEAR(measured.ExtentX, NaturalWidth(QString::fromUtf8(text), false), 1);
  EXPECT_NEAR(RightmostInk(drawn) + 1, 1 + measured.ExtentX, 2);
}

struct TMarkupCase {
  const char* Name;
  const char* Markup;
  std::vector<TPart> Parts;
  bool RightToLeft;
};

// Markup draws as QTextLayout draws the text with a format for each tag; a
// tag that cuts a joined word is drawn with a zero-width joiner on both sides
// of the cut, as the whole word joins.
TEST_F(MixedDirectionTest, MarkupDrawsAsTheTextLayoutWithFormats) {
  const std::vector<TMarkupCase> cases = {
      {"link inside hebrew",
       "שלום <A href=\"x\">עולם</A> abc",
       {{"שלום "}, {"עולם", false, true}, {" abc"}},
       true},
      {"hebrew link inside latin",
       "see <A href=\"x\">שלום עולם</A> now",
       {{"see "}, {"שלום עולם", false, true}, {" now"}},
       false},
      {"hebrew word cut by B", "שלו<B>ם</B> abc", {{"שלו"}, {"ם", true}, {" abc"}}, true},
      {"arabic word cut by B",
       "سل<B>ام</B> عليكم",
       {{"سل\u200D"}, {"\u200Dام", true}, {" عليكم"}},
       true},
      {"arabic word cut by a colour",
       "س<FONT color=\"clred\">لا</FONT>م",
       {{"س\u200D"}, {"\u200Dلا", false, false, Qt::red}, {"م"}},
       true},
      {"persian word cut by B",
       "کتا<B>ب</B>خانه ما",
       {{"کتا"}, {"ب\u200D", true}, {"\u200Dخانه ما"}},
       true},
      {"arabic word cut twice by colours",
       "<FONT color=\"clred\">م</FONT>ر<FONT color=\"clblue\">ح</FONT>با",
       {{"م\u200D", false, false, Qt::red},
        {"\u200Dر"},
        {"ح\u200D", false, false, Qt::blue},
        {"\u200Dبا"}},
       true},
      {"link inside arabic with digits",
       "مرحبا <A href=\"x\">بالعالم 2024</A> abc",
       {{"مرحبا "}, {"بالعالم 2024", false, true}, {" abc"}},
       true},
      {"bold latin inside hebrew",
       "שלום <B>abc def</B> עולם",
       {{"שלום "}, {"abc def", true}, {" עולם"}},
       true},
      {"hebrew point after a tag", "ש<B>\u05C1</B>לום", {{"ש"}, {"\u05C1לום"}}, true},
      {"parentheses around a bold hebrew word",
       "abc (<B>שלום</B>) def",
       {{"abc ("}, {"שלום", true}, {") def"}},
       false},
  };
  for (const TMarkupCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string plain;
    for (const TPart& part : c.Parts) plain += part.Text;
    const QImage drawn = Rendered(c.Markup);
    EXPECT_EQ(DifferingPixels(drawn, Layout(c.Parts, c.RightToLeft, Baseline(plain))), 0);
  }
}

// Marks piled on one base are drawn as the long text they are, in pieces of
// bounded length: only a line of bounded length is shaped whole.
TEST_F(MixedDirectionTest, MarksPiledOnOneBaseCostInProportionToTheirNumber) {
  std::vector<std::uint64_t> shaped;
  for (const std::size_t marks : {std::size_t{16} << 10, std::size_t{64} << 10}) {
    std::string text = "a";
    for (std::size_t i = 0; i < marks; ++i) text += "\u0301";
    ClearTextCaches();
    const TResult r = Render(text, Rect(0, 0, kWidth, kHeight));
    EXPECT_LE(TextCacheStats().LongestShaping, 4096u) << marks;
    EXPECT_LE(TextCacheStats().MeasuredUnits, 2 * marks + 8192) << marks;
    EXPECT_GT(r.ExtentY, 0);
  }
  // A short line of marks is laid out whole, as Qt lays it out.
  const char* few = "a\u0301\u0302\u0303 b";
  EXPECT_EQ(DifferingPixels(Rendered(few), DrawText(QString::fromUtf8(few), 1, Baseline(few))), 0);
}

// An indentation (as a picture) parts the line: each piece is ordered on its
// own and stays where the line renderer put it.
TEST_F(MixedDirectionTest, AnIndentationKeepsThePiecesOfALineInPlace) {
  const QImage drawn = Rendered("abc <IND x=\"150\">שלום עולם");
  QImage expected = DrawText("abc ", 1, Baseline("abc"));
  {
    QPainter painter(&expected);
    painter.setFont(CanvasFont());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(150, Baseline("abc")), QString::fromUtf8("שלום עולם"));
  }
  EXPECT_EQ(DifferingPixels(drawn, expected), 0);
}

bool OfThePicture(QRgb p) {
  const QRgb rgb = p & 0xFFFFFF;
  return rgb == 0xFFDC00 || rgb == 0x000080 || rgb == 0xFF0000;
}

// The columns of the picture's pixels, and of the text's left and right of
// them.
struct TInkColumns {
  QRect Picture;
  int TextLeftOf = 0;
  int TextRightOf = 0;
  int LeftmostText = -1;
  int RightmostText = -1;
};

TInkColumns InkColumns(const QImage& image) {
  TInkColumns ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (OfThePicture(image.pixel(x, y))) ink.Picture |= QRect(x, y, 1, 1);
  for (int x = 0; x < image.width(); ++x) {
    bool text = false;
    for (int y = 0; y < image.height(); ++y) {
      const QRgb p = image.pixel(x, y);
      text |= p != qRgb(255, 255, 255) && !OfThePicture(p);
    }
    if (!text || (x >= ink.Picture.left() && x <= ink.Picture.right())) continue;
    if (ink.LeftmostText < 0) ink.LeftmostText = x;
    ink.RightmostText = x;
    (x < ink.Picture.left() ? ink.TextLeftOf : ink.TextRightOf) += 1;
  }
  return ink;
}

struct TPictureCase {
  const char* Name;
  const char* Markup;
  // The text that the order puts right of the picture, and left of it.
  const char* Right;
  const char* Left;
};

// A picture in a right-to-left line is ordered with its text, as a neutral
// character of its width: the first picture of a Hebrew line stands on the
// right, one between Hebrew words between them, one in a run of Latin text
// inside it, and the line keeps its width.
TEST_F(MixedDirectionTest, APictureInARightToLeftLineIsOrderedWithItsText) {
  const std::vector<TPictureCase> cases = {
      {"between hebrew words", "שלום <IMG src=\"res://SAMPLE\"> עולם abc", "שלום ", " עולם abc"},
      {"first", "<IMG src=\"res://SAMPLE\"> שלום עולם", "", " שלום עולם"},
      {"last", "שלום עולם <IMG src=\"res://SAMPLE\">", "שלום עולם ", ""},
      {"last, right after a word", "שלום עולם<IMG src=\"res://SAMPLE\">", "שלום עולם", ""},
      {"inside latin", "שלום abc <IMG src=\"res://SAMPLE\"> def", "def שלום", "abc "},
  };
  for (const TPictureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TInkColumns ink = InkColumns(Rendered(c.Markup));
    ASSERT_EQ(ink.Picture.width(), 16);
    EXPECT_NEAR(ink.TextRightOf, *c.Right ? InkColumns(Rendered(c.Right)).TextRightOf : 0, 1);
    EXPECT_NEAR(ink.TextLeftOf, *c.Left ? InkColumns(Rendered(c.Left)).TextRightOf : 0, 1);
    // The line ends on the right edge, picture or text.
    EXPECT_GE(std::max(ink.Picture.right(), ink.RightmostText), kWidth - 3);
  }
  // Left to right, a picture stays where it was laid out.
  const TInkColumns latin = InkColumns(Rendered("abc <IMG src=\"res://SAMPLE\"> שלום"));
  EXPECT_NEAR(latin.Picture.left(), 1 + Measure("abc "), 1);
}

// The right edge of the ink in rows [top, bottom).
int RightmostInkIn(const QImage& image, int top, int bottom) {
  return RightmostInk(image.copy(0, top, image.width(), bottom - top));
}

// An indentation in a right-to-left panel is measured from the right: the
// labels stand on the right edge and the values after them end on one
// column.
TEST_F(MixedDirectionTest, AnIndentationInARightToLeftPanelCountsFromTheRight) {
  picture.SetSize(kWidth, 2 * kHeight);
  Canvas().Brush().SetColor(clWhite);
  Canvas().FillRect(Rect(0, 0, kWidth, 2 * kHeight));
  Render("שם:<IND x=\"100\">ערך<BR>סוג ארוך:<IND x=\"100\">שורה ארוכה יותר",
         Rect(0, 0, kWidth, 2 * kHeight));
  const QImage drawn = Image();
  const int line = LineHeight();
  for (const int top : {0, line}) {
    SCOPED_TRACE(top);
    const QImage row = drawn.copy(0, top, kWidth, line);
    EXPECT_GT(RightmostInk(row), kWidth - 5) << "the label on the right edge";
    // The value ends where the indentation starts, 100 from the right.
    const QImage value = row.copy(0, 0, kWidth - 60, line);
    EXPECT_NEAR(RightmostInk(value), kWidth - 100, 3);
  }
  EXPECT_EQ(RightmostInkIn(drawn, 0, line) - RightmostInkIn(drawn, line, 2 * line), 0);
}

// The hit test and the link boxes find a linked picture where the order
// drew it.
TEST_F(MixedDirectionTest, ALinkedPictureInARightToLeftLineAnswersWhereItIsDrawn) {
  const std::string markup = "שלום <A href=\"pic\"><IMG src=\"res://SAMPLE\"></A> עולם abc";
  const QRect picture = InkColumns(Rendered(markup)).Picture;
  ASSERT_EQ(picture.width(), 16);
  const TPoint centre{picture.center().x(), picture.center().y()};
  EXPECT_TRUE(Render(markup, Rect(0, 0, kWidth, kHeight), HitTest, centre).Hit);
  EXPECT_EQ(anchorHit, "pic");
  const std::vector<TMarkupLink> links = Links(markup);
  ASSERT_EQ(links.size(), 1u);
  ASSERT_FALSE(links[0].Boxes.empty());
  const TRect box = links[0].Boxes[0];
  EXPECT_LE(box.Left, picture.left());
  EXPECT_GT(box.Right, picture.right());
  // The words beside it are no link.
  EXPECT_FALSE(Render(markup, Rect(0, 0, kWidth, kHeight), HitTest,
                      {picture.right() + 8, picture.center().y()})
                   .Hit);
}

// Text pushed far past any device is not drawn, and the hit test finds no
// link there.
TEST_F(MixedDirectionTest, TextFarOutsideTheDeviceIsLeftOut) {
  const char* markup = "<IND x=\"2000000000\"><A href=\"x\">שלום</A> abc";
  EXPECT_EQ(Rendered(markup), Blank());
  EXPECT_FALSE(Render(markup, Rect(0, 0, kWidth, kHeight), HitTest, {10, 10}).Hit);
  EXPECT_EQ(Rendered("<P align=\"right\"><IND x=\"2147483647\">x שלום"), Blank());
}

// A line takes the text layout for the runs it keeps: a Latin line whose
// next word is Hebrew and wraps is drawn as before, each run at a whole
// pixel.
TEST_F(MixedDirectionTest, ALineOfLatinTextStaysAsItWasWhenAHebrewWordWraps) {
  const std::int32_t width = 1 + Measure("hello ") + Measure("wide ") + 6;
  const auto firstLine = [&](std::string_view markup) {
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect(Rect(0, 0, kWidth, kHeight));
    Render(markup, Rect(0, 0, width, 2 * kHeight));
    return Image().copy(0, 0, width, LineHeight());
  };
  EXPECT_EQ(firstLine("hello wide שלום"), firstLine("hello wide "));
}

// The rows and columns that hold a colour.
QRect Extent(const QImage& image, QRgb colour) {
  QRect extent;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) extent |= QRect(x, y, 1, 1);
  return extent;
}

// An opaque background fills the same cell as beside Latin text, under the
// drawn word.
TEST_F(MixedDirectionTest, AnOpaqueBackgroundFillsTheCellOfTheDrawnWord) {
  const QRgb yellow = qRgb(255, 255, 0);
  const QRect latin = Extent(Rendered("ab <FONT bgcolor=\"clyellow\">abcd</FONT> ef"), yellow);
  const QImage drawn = Rendered("ab <FONT bgcolor=\"clyellow\">שלום</FONT> ef");
  const QRect hebrew = Extent(drawn, yellow);
  ASSERT_FALSE(latin.isEmpty());
  EXPECT_EQ(hebrew.top(), latin.top());
  EXPECT_EQ(hebrew.bottom(), latin.bottom());
  EXPECT_NEAR(hebrew.left(), latin.left(), 1);
  EXPECT_NEAR(hebrew.width(), NaturalWidth(QString::fromUtf8("שלום"), true), 1);
}

QImage Ink(const QImage& image) {
  QImage ink(image.size(), QImage::Format_Mono);
  ink.fill(0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ink.setPixel(x, y, 1);
  return ink;
}

// A colour inside an Arabic word leaves the word's joined shapes as they are.
TEST_F(MixedDirectionTest, AColourInsideAJoinedWordKeepsItsShapes) {
  const QImage whole = Rendered("سلام");
  const QImage cut = Rendered("س<FONT color=\"clred\">لا</FONT>م");
  EXPECT_EQ(Ink(whole), Ink(cut));
  EXPECT_NE(whole, cut);
  // A mark after a tag stays on its base.
  EXPECT_EQ(Ink(Rendered("cafe\u0301")), Ink(Rendered("cafe<FONT color=\"clred\">\u0301</FONT>")));
}

bool Bluish(QRgb p) {
  return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
}

// Every drawn pixel of a link lies in one of its boxes, and the hit test
// finds the link there (a box's left edge is no hit, as for any run); the
// other words' pixels find none.
TEST_F(MixedDirectionTest, HitTestsAndLinkBoxesLandOnTheDrawnWords) {
  const std::vector<std::string> markups = {
      "שלום <A href=\"one\">עולם</A> abc <A href=\"two\">def</A>",
      "see <A href=\"one\">שלום עולם</A> now",
      "abc <A href=\"one\">مرحبا 12</A> שלום",
      "<A href=\"one\">אבג</A> <A href=\"two\">דהו</A> xyz",
      "مرحبا <A href=\"one\">بالعالم 2024</A> abc",
      "שלום (<A href=\"one\">abc עולם</A>) סוף",
      "סל<A href=\"one\">ם</A> \u2067<A href=\"two\">xyz אבג</A>\u2069 ok",
      "<B>שלום</B> <A href=\"one\"><B>עו</B>לם</A> 12",
      "س<A href=\"one\">لا</A>م عليكم",
      "שלום <A href=\"one\">\U0001F980 עולם</A> abc",
      "שלום <FONT size=\"12\"><A href=\"one\">גדול</A></FONT> קטן",
  };
  for (const std::string& markup : markups) {
    SCOPED_TRACE(markup);
    const QImage drawn = Rendered(markup);
    const std::vector<TMarkupLink> links = Links(markup);
    ASSERT_FALSE(links.empty());
    int linkPixels = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const QRgb p = drawn.pixel(x, y);
        if (p == qRgb(255, 255, 255)) continue;
        const TMarkupLink* owner = nullptr;
        bool onEdge = false;
        for (const TMarkupLink& link : links)
          for (const TRect& box : link.Boxes) {
            if (box.Left <= x && x < box.Right && box.Top <= y && y < box.Bottom) owner = &link;
            onEdge |= box.Left == x;
          }
        Render(markup, Rect(0, 0, kWidth, kHeight), HitTest, {x, y});
        const bool hit = Render(markup, Rect(0, 0, kWidth, kHeight), HitTest, {x, y}).Hit;
        if (!Bluish(p)) {
          if (!hit) continue;
          // Black ink under a hit belongs to a neighbour's overhang.
          EXPECT_NE(owner, nullptr) << x << "," << y << " " << std::hex << p;
          continue;
        }
        ++linkPixels;
        ASSERT_NE(owner, nullptr) << x << "," << y;
        if (onEdge && !hit) continue;
        EXPECT_TRUE(hit) << x << "," << y;
        EXPECT_EQ(anchorHit, owner->Href) << x << "," << y;
      }
    }
    EXPECT_GT(linkPixels, 20);
  }
}

TEST_F(MixedDirectionTest, LinksListTheirTextOnceWhateverTheirParts) {
  const std::vector<TMarkupLink> links = Links("abc <A href=\"one\">שלום def עולם</A> xyz");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].Text, "שלום def עולם");
  // The Latin word in the middle parts the link: the Hebrew words, and the
  // blank after the first, which takes the direction of the Latin around it.
  EXPECT_EQ(links[0].Boxes.size(), 4u);
}

// The first strong character decides, as Qt::LayoutDirectionAuto does:
// digits, neutrals, tags and entities do not.
TEST_F(MixedDirectionTest, TheFirstStrongCharacterDecidesTheDirection) {
  EXPECT_TRUE(StartsRightToLeft("123 שלום abc"));
  EXPECT_TRUE(StartsRightToLeft("<B>&amp; <FONT face=\"Arial\">مرحبا</FONT> abc"));
  EXPECT_TRUE(StartsRightToLeft("\u2066abc\u2069 שלום"));
  EXPECT_FALSE(StartsRightToLeft("abc שלום"));
  EXPECT_FALSE(StartsRightToLeft("<A href=\"שלום\">x</A>"));
  EXPECT_FALSE(StartsRightToLeft("&lt;b&gt; 12"));
  EXPECT_FALSE(StartsRightToLeft("<B unclosed שלום"));
}

TEST_F(MixedDirectionTest, ARightToLeftParagraphStartsOnTheRightUnlessAligned) {
  EXPECT_GT(RightmostInk(Rendered("שלום עולם")), kWidth - 4);
  EXPECT_LT(LeftmostInk(Rendered("<P align=\"left\">שלום עולם")), 4);
  const QImage centred = Rendered("<P align=\"center\">שלום עולם");
  EXPECT_NEAR(LeftmostInk(centred), kWidth - 1 - RightmostInk(centred), 3);
  EXPECT_LT(LeftmostInk(Rendered("abc שלום")), 4);
}

// A canvas that reads right to left makes every paragraph right to left:
// Latin text starts on the right, and its neutrals follow the paragraph.
TEST_F(MixedDirectionTest, ACanvasReadingRightToLeftMakesEveryParagraphRightToLeft) {
  Canvas().SetTextFlags(ETO_RTLREADING);
  const QImage drawn = Rendered("abc def!");
  EXPECT_EQ(DifferingPixels(drawn, Layout({{"abc def!"}}, true, Baseline("abc def!"))), 0);
  EXPECT_GT(RightmostInk(drawn), kWidth - 4);
  Canvas().SetTextFlags(0);
  EXPECT_LT(LeftmostInk(Rendered("abc def!")), 4);
}

TEST_F(MixedDirectionTest, OnlyTextThatNeedsItTakesTheTextLayout) {
  EXPECT_FALSE(NeedsTextLayout("plain ASCII, digits 123 & <punctuation>"));
  EXPECT_FALSE(NeedsTextLayout("déjà vu — «quoted» Ωmega"));
  EXPECT_TRUE(NeedsTextLayout("x שלום"));
  EXPECT_TRUE(NeedsTextLayout("x مرحبا"));
  EXPECT_TRUE(NeedsTextLayout("e\u0301"));
  EXPECT_TRUE(NeedsTextLayout("\u202Dx"));
  EXPECT_TRUE(NeedsTextLayout("\U0001F600"));
}

TEST_F(MixedDirectionTest, RightToLeftPanelsMatchTheirReference) {
  picture.SetSize(200, 60);
  Canvas().Brush().SetColor(clWhite);
  Canvas().FillRect(Rect(0, 0, 200, 60));
  Render(
      "שלום <B>עולם</B>, abc 123 <A href=\"x\">קישור</A><BR>"
      "مرحبا <FONT color=\"clred\">بالعا</FONT>لم 2024<BR>"
      "<P align=\"left\">س<B>لا</B>م ab <I>עברית</I>",
      Rect(0, 0, 200, 60));
  EXPECT_TRUE(MatchesReference(Image(), "markup-right-to-left"));
}

}  // namespace
}  // namespace glimra::test
