#include "StatusBarPlugin.h"

#include <glimra/StatusBar.h>

#include <QIcon>

StatusBarPlugin::StatusBarPlugin(QObject* parent) : QObject(parent) {}

QString StatusBarPlugin::name() const {
  return QStringLiteral("glimra::StatusBar");
}

QString StatusBarPlugin::group() const {
  return QStringLiteral("Glimra");
}

QString StatusBarPlugin::toolTip() const {
  return QStringLiteral("A status bar whose panels show mini-HTML");
}

QString StatusBarPlugin::whatsThis() const {
  return QStringLiteral(
      "A QStatusBar with panels of markup, clocks, lock keys, progress and custom painting. "
      "Each entry of the panels property is one formatted panel.");
}

QString StatusBarPlugin::includeFile() const {
  return QStringLiteral("glimra/StatusBar.h");
}

QIcon StatusBarPlugin::icon() const {
  return QIcon();
}

bool StatusBarPlugin::isContainer() const {
  return false;
}

QWidget* StatusBarPlugin::createWidget(QWidget* parent) {
  return new glimra::StatusBar(parent);
}

bool StatusBarPlugin::isInitialized() const {
  return initialized_;
}

void StatusBarPlugin::initialize(QDesignerFormEditorInterface*) {
  initialized_ = true;
}

// A new bar from the widget box: one panel to start from, and the header
// that uic includes as <glimra/StatusBar.h>. The panels are not marked for
// translation: uic would set them again in retranslateUi, which replaces
// every panel, those that the program added after setupUi too.
QString StatusBarPlugin::domXml() const {
  return QStringLiteral(R"(<ui language="c++">
 <widget class="glimra::StatusBar" name="statusBar">
  <property name="panels">
   <stringlist notr="true">
    <string>&lt;B&gt;Ready&lt;/B&gt;</string>
   </stringlist>
  </property>
 </widget>
 <customwidgets>
  <customwidget>
   <class>glimra::StatusBar</class>
   <extends>QStatusBar</extends>
   <header location="global">glimra/StatusBar.h</header>
  </customwidget>
 </customwidgets>
</ui>
)");
}
