// The widget's Qt properties, as Qt Designer and forms set them: through
// QObject::setProperty, with their effect on a shown bar.
#include <gtest/gtest.h>

#include <QColor>
#include <QStringList>
#include <QVariant>

#include "WidgetFixture.h"

namespace glimra {
namespace {

using StatusBarProperties = WidgetTest;

TEST_F(StatusBarProperties, PanelsReplaceEveryPanelWithFormattedOnesThatShareTheBar) {
  bar->addTextPanel(QStringLiteral("old"), 50);
  bar->addProgressPanel(80);
  const QStringList markup{QStringLiteral("<B>one</B>"), QStringLiteral("two"),
                           QStringLiteral("<A href=\"x\">three</A>")};
  ASSERT_TRUE(bar->setProperty("panels", markup));
  Paint();
  EXPECT_EQ(bar->panelCount(), 3);
  EXPECT_EQ(bar->property("panels").toStringList(), markup);
  const int width = bar->panelRect(0).width();
  EXPECT_GT(width, 100);
  for (int i = 1; i < 3; ++i) EXPECT_NEAR(bar->panelRect(i).width(), width, 1) << i;
  // Read as markup: the link is a link.
  EXPECT_TRUE(PointOn(2, QStringLiteral("x")).has_value());

  ASSERT_TRUE(bar->setProperty("panels", QStringList{}));
  EXPECT_EQ(bar->panelCount(), 0);
}

TEST_F(StatusBarProperties, LinkSwitchesAreProperties) {
  EXPECT_TRUE(bar->property("openExternalLinks").toBool());
  ASSERT_TRUE(bar->setProperty("openExternalLinks", false));
  EXPECT_FALSE(bar->openExternalLinks());

  EXPECT_EQ(bar->property("linkColor").value<QColor>(), bar->palette().color(QPalette::Link));
  ASSERT_TRUE(bar->setProperty("linkColor", QColor(0, 128, 0)));
  EXPECT_EQ(bar->linkColor(), QColor(0, 128, 0));
}

}  // namespace
}  // namespace glimra
