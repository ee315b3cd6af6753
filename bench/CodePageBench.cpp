// Speed of the conversion every drawn or measured run goes through, in each
// code page, on words of accented text as the renderer hands them over.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "glimra/platform/CodePage.h"

namespace {

using namespace glimra;

// "Grüße aus Köln, schöne Straße – " in the code page the benchmark runs in.
std::string Sentence(TCodePage CodePage) {
  const QString text =
      QString::fromUtf16(u"Gr\u00fc\u00dfe aus K\u00f6ln, sch\u00f6ne Stra\u00dfe \u2013 ");
  SetAnsiCodePage(CodePage);
  return QStringToAnsi(text);
}

void BM_AnsiToQStringWords(benchmark::State& state) {
  const auto codePage = static_cast<TCodePage>(state.range(0));
  const TCodePage before = GetAnsiCodePage();
  const std::string sentence = Sentence(codePage);
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    if (sentence[i] != ' ') continue;
    words.push_back(sentence.substr(start, i + 1 - start));
    start = i + 1;
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& word : words) {
      benchmark::DoNotOptimize(AnsiToQString(word));
      bytes += static_cast<std::int64_t>(word.size());
    }
  }
  state.SetBytesProcessed(bytes);
  SetAnsiCodePage(before);
}
BENCHMARK(BM_AnsiToQStringWords)->Arg(1252)->Arg(65001);

}  // namespace
