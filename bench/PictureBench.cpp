// Pictures from files in a panel: painting it again costs no decoding, so a
// repaint with five tags naming one large run-length bitmap costs about what
// one with a small picture does, far below one decode of the file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "glimra/markup/RenderMarkup.h"
#include "glimra/platform/Bitmap.h"
#include "glimra/platform/BmpReader.h"
#include "glimra/platform/Graphics.h"
#include "glimra/platform/SysUtils.h"

namespace {

using namespace glimra;

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A side x side 8-bit run-length bitmap in two colours, a few bytes a row.
std::vector<std::uint8_t> RunLengthBitmap(std::int32_t side) {
  std::vector<std::uint8_t> pixels;
  for (std::int32_t y = 0; y < side; ++y) {
    for (std::int32_t x = 0; x < side; x += 255) {
      pixels.push_back(static_cast<std::uint8_t>(std::min(255, side - x)));
      pixels.push_back(static_cast<std::uint8_t>((x / 255 + y) & 1));
    }
    pixels.insert(pixels.end(), {0, 0});
  }
  pixels.insert(pixels.end(), {0, 1});
  const std::uint32_t offset = 14 + 40 + 8;
  std::vector<std::uint8_t> out{'B', 'M'};
  Put(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  for (std::uint32_t v : {40u, static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side)})
    Put(out, v, 4);
  Put(out, 1, 2);
  Put(out, 8, 2);
  for (std::uint32_t v : {1u, static_cast<std::uint32_t>(pixels.size()), 2835u, 2835u, 2u, 0u})
    Put(out, v, 4);
  for (std::uint32_t colour : {0x00FFFFFFu, 0x000000FFu}) Put(out, colour, 4);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

void BM_DecodeRunLengthBitmap(benchmark::State& state) {
  const std::vector<std::uint8_t> file = RunLengthBitmap(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeWindowsBitmap(std::span(file)).constBits());
}
BENCHMARK(BM_DecodeRunLengthBitmap)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_RepaintPanelWithFilePictures(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.filePath("picture.bmp");
  const std::vector<std::uint8_t> bytes =
      RunLengthBitmap(static_cast<std::int32_t>(state.range(0)));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the picture");
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  file.close();
  std::string markup;
  for (int i = 0; i < 5; ++i) markup += "<IMG src=\"file://" + path.toStdString() + "\"> ";

  TBitmap panel;
  panel.SetSize(400, 20);
  std::string anchor, plain;
  std::int32_t extentX = 0, extentY = 0;
  for (auto _ : state) {
    RenderMarkup(panel.Canvas(), markup, Rect(0, 0, 400, 20), nullptr, 0, 0, false, false, false,
                 false, true, 1.0, clBlue, anchor, plain, extentX, extentY);
    benchmark::DoNotOptimize(panel.Image().constBits());
  }
}
BENCHMARK(BM_RepaintPanelWithFilePictures)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Panels, each naming a 4096 x 4096 picture of its own, more than the cache
// holds together: after the first paints one stays cached and the others
// are refused unread, so a repaint costs no decoding (it was some 66 ms for
// two such pictures when they pushed each other out on every paint).
void BM_RepaintPanelsWithLargePicturesThatDoNotFitTogether(benchmark::State& state) {
  QTemporaryDir dir;
  const std::vector<std::uint8_t> bytes = RunLengthBitmap(4096);
  std::vector<std::string> panels;
  for (int i = 0; i < state.range(0); ++i) {
    const QString path = dir.filePath(QString("large%1.bmp").arg(i));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the picture");
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    panels.push_back("<IMG src=\"file://" + path.toStdString() + "\">");
  }
  TBitmap bar;
  bar.SetSize(400, 20);
  std::string anchor, plain;
  std::int32_t extentX = 0, extentY = 0;
  const auto paint = [&] {
    for (const std::string& markup : panels) {
      try {
        RenderMarkup(bar.Canvas(), markup, Rect(0, 0, 400, 20), nullptr, 0, 0, false, false, false,
                     false, true, 1.0, clBlue, anchor, plain, extentX, extentY);
      } catch (const EInvalidGraphic&) {
        // Refused for room, as the bar reports it once.
      }
    }
  };
  // The paints that decode, each picture at most twice.
  for (int i = 0; i < 3; ++i) paint();
  for (auto _ : state) {
    paint();
    benchmark::DoNotOptimize(bar.Image().constBits());
  }
}
BENCHMARK(BM_RepaintPanelsWithLargePicturesThatDoNotFitTogether)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
