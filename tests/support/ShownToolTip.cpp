/*
 * Finds Qt's visible tooltip label among the top-level widgets and returns its text, with any
 * markup reduced to plain text.
 */
#include "support/ShownToolTip.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace glimra::test {

std::optional<std::string> ShownToolTip() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || label->objectName() != QLatin1String("qtooltip_label") || !label->isVisible())
      continue;
    // AutoText leaves the choice to Qt, so the same guess is made here; plain text is returned
    // unparsed, keeping a literal "<".
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich) return label->text().toStdString();
    // Parsing alone loads no picture; only laying the document out would.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText().toStdString();
  }
  return std::nullopt;
}

}  // namespace glimra::test
