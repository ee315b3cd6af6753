// Every test executable starts a headless application with pinned fonts
// before any test runs, so that metrics and pictures are the same everywhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <string>

#include "glimra/platform/Dialogs.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setFont(QFont("DejaVu Sans", 9));
  // A modal message box would wait for a user that a test run does not have;
  // a message nobody asked for is a failure of the test that caused it.
  glimra::SetShowMessageHandler(
      [](const std::string& text) { ADD_FAILURE() << "unexpected message box: " << text; });
  glimra::SetReportErrorHandler(
      [](const std::string& text) { ADD_FAILURE() << "unexpected error report: " << text; });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
