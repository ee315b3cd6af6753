// Forms read with QUiLoader through the Designer plugin, as Qt Designer and
// programs that load .ui files at run time read them: the test knows the
// widget only through Qt's meta-object, as Designer does.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QMainWindow>
#include <QPluginLoader>
#include <QStatusBar>
#include <QUiLoader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <memory>

namespace {

// The build's plugin, or the one a package installed, named by the package
// test through the environment.
QString PluginDir() {
  return qEnvironmentVariable("GLIMRA_DESIGNER_PLUGIN_DIR",
                              QStringLiteral(GLIMRA_DESIGNER_PLUGIN_DIR));
}

QString PluginFile() {
  return qEnvironmentVariable("GLIMRA_DESIGNER_PLUGIN_FILE",
                              QStringLiteral(GLIMRA_DESIGNER_PLUGIN_FILE));
}

std::unique_ptr<QWidget> Load(QUiLoader& loader, QIODevice& form) {
  return std::unique_ptr<QWidget>(loader.load(&form));
}

class UiLoaderTest : public ::testing::Test {
 protected:
  UiLoaderTest() { loader.addPluginPath(PluginDir()); }
  QUiLoader loader;
};

TEST_F(UiLoaderTest, ThePluginOffersTheWidget) {
  EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("glimra::StatusBar")))
      << loader.availableWidgets().join(' ').toStdString();
}

TEST_F(UiLoaderTest, TheExampleFormGivesAStatusBarWithItsPanelsAndProperties) {
  QFile form(QStringLiteral(GLIMRA_DESIGNER_FORM));
  ASSERT_TRUE(form.open(QIODevice::ReadOnly));
  const std::unique_ptr<QWidget> loaded = Load(loader, form);
  ASSERT_TRUE(loaded) << loader.errorString().toStdString();
  auto* window = qobject_cast<QMainWindow*>(loaded.get());
  ASSERT_TRUE(window);
  QStatusBar* bar = window->statusBar();
  ASSERT_TRUE(bar);
  EXPECT_STREQ(bar->metaObject()->className(), "glimra::StatusBar");
  EXPECT_EQ(bar->objectName(), QStringLiteral("statusBar"));
  EXPECT_EQ(
      bar->property("panels").toStringList(),
      (QStringList{QStringLiteral("<B>Designer</B> form"),
                   QStringLiteral("<A href=\"https://example.org/a page\">example.org</A>")}));
  EXPECT_FALSE(bar->property("openExternalLinks").toBool());
  EXPECT_EQ(bar->property("linkColor").value<QColor>(), QColor(0, 128, 0));
}

// What Designer shows in its widget box, and the bar that it drops from
// there into a form.
TEST(DesignerPlugin, DescribesTheWidgetAndItsHeader) {
  QPluginLoader plugin(PluginFile());
  auto* widget = qobject_cast<QDesignerCustomWidgetInterface*>(plugin.instance());
  ASSERT_TRUE(widget) << plugin.errorString().toStdString();
  EXPECT_EQ(widget->name(), QStringLiteral("glimra::StatusBar"));
  EXPECT_EQ(widget->includeFile(), QStringLiteral("glimra/StatusBar.h"));
  EXPECT_FALSE(widget->isContainer());
  const std::unique_ptr<QWidget> created(widget->createWidget(nullptr));
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->inherits("QStatusBar"));
  EXPECT_STREQ(created->metaObject()->className(), "glimra::StatusBar");

  QByteArray entry = widget->domXml().toUtf8();
  EXPECT_TRUE(entry.contains("<extends>QStatusBar</extends>"));
  QBuffer buffer(&entry);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  QUiLoader loader;
  loader.addPluginPath(PluginDir());
  const std::unique_ptr<QWidget> dropped = Load(loader, buffer);
  ASSERT_TRUE(dropped) << loader.errorString().toStdString();
  EXPECT_STREQ(dropped->metaObject()->className(), "glimra::StatusBar");
  EXPECT_EQ(dropped->property("panels").toStringList(),
            QStringList{QStringLiteral("<B>Ready</B>")});
}

}  // namespace
