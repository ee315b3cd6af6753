/*
 * Compares the calling thread with the application object's own; no such object means false.
 */
#include "glimra/platform/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

namespace glimra {

bool OnGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace glimra
