#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <string>

#include "demo/uquorbel.h"

namespace glimra {

// Writes a PNG picture of the form once the application's loop has shown it
// and its status bar has ticked long enough for every panel to show its live
// state (the clock read, the blinking word in its shown phase), then ends the
// loop. A bar that never ticks is pictured after a few seconds all the same.
class TScreenshot {
 public:
  TScreenshot(TForm1& Form, std::string Path);
  // After the loop: whether the picture was written.
  bool Written() const { return FWritten; }

 private:
  void Poll();
  void Take();

  TForm1& FForm;
  std::string FPath;
  QTimer FPoll;
  QElapsedTimer FElapsed;
  bool FWritten = false;
};

}  // namespace glimra
