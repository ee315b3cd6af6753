#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QtGlobal>

namespace glimra::fuzz {

// Fonts and pictures need an application object; the fuzzers run headless.
inline void StartApplication(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
}

// Forms and their controls are widgets. The application lives as long as
// the process and is never destroyed: at exit Qt's own globals (the input
// devices among them) may already be gone.
inline void StartWidgetApplication(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* const app = new QApplication(*argc, *argv);
  static_cast<void>(app);
}

}  // namespace glimra::fuzz
