#include "demo/Screenshot.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <iostream>
#include <utility>

#include "glimra/platform/Bitmap.h"

namespace glimra {

namespace {

// Well inside one bar tick, so that the shown phase of the blink (ticks 6 to
// 10) is not missed.
constexpr int kPollMs = 10;
constexpr qint64 kGiveUpMs = 3000;
// The counter passes 5 at the sixth tick, when blinking text shows.
constexpr std::int32_t kShownPhase = 5;

}  // namespace

TScreenshot::TScreenshot(TForm1& Form, std::string Path) : FForm(Form), FPath(std::move(Path)) {
  FPoll.setInterval(kPollMs);
  QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
  FPoll.start();
  FElapsed.start();
}

void TScreenshot::Poll() {
  const bool live = FForm.Showing() && FForm.GlimraBar1->TickCount() > kShownPhase;
  if (live || FElapsed.elapsed() > kGiveUpMs) Take();
}

void TScreenshot::Take() {
  FPoll.stop();
  const QImage picture = FForm.GrabImage();
  FWritten = SavePngFile(picture, QString::fromLocal8Bit(FPath.c_str()));
  if (!FWritten) std::cerr << "quorbel: cannot write " << FPath << "\n";
  Application->Terminate();
}

}  // namespace glimra
