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

// Forms and their controls are widgets.
inline void StartWidgetApplication(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
}

}  // namespace glimra::fuzz
