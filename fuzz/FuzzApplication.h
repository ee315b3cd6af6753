#pragma once

#include <QGuiApplication>
#include <QtGlobal>

namespace glimra::fuzz {

// Fonts and pictures need an application object; the fuzzers run headless.
inline void StartApplication(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
}

}  // namespace glimra::fuzz
