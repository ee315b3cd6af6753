/*
 * Sends messages to a replaceable handler or, when none is set, to a modal Qt box or the standard
 * error stream. The two handlers live in function-local statics, and each setter swaps in a new
 * one and returns the old.
 */
#include "glimra/platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "glimra/platform/CodePage.h"

namespace glimra {

namespace {
TShowMessageHandler& Handler() {
  // Built on first use, so a handler can be installed even during static initialisation.
  static TShowMessageHandler handler;
  return handler;
}
TReportErrorHandler& ReportHandler() {
  static TReportErrorHandler handler;
  return handler;
}
}  // namespace

void ShowMessage(std::string_view Msg) {
  const std::string text(Msg);
  if (const TShowMessageHandler& handler = Handler()) {
    handler(text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), AnsiToQString(text),
                  QMessageBox::Ok);
  // The message may quote outside text, which Qt must not read as HTML.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

TShowMessageHandler SetShowMessageHandler(TShowMessageHandler NewHandler) {
  return std::exchange(Handler(), std::move(NewHandler));
}

void ReportError(std::string_view Msg) {
  const std::string text(Msg);
  if (const TReportErrorHandler& handler = ReportHandler()) {
    handler(text);
    return;
  }
  std::cerr << text << '\n';
}

TReportErrorHandler SetReportErrorHandler(TReportErrorHandler NewHandler) {
  return std::exchange(ReportHandler(), std::move(NewHandler));
}

}  // namespace glimra
