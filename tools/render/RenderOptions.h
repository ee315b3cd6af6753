#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/Types.h"

namespace glimra::tools {

// A command line that cannot be used as it stands; its message is one line.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

struct TRenderOptions {
  bool Help = false;

  std::optional<std::string> Markup;     // given on the command line, as UTF-8
  std::optional<std::string> InputPath;  // "-" for standard input
  TCodePage CodePage = TCodePage::Utf8;  // of the input, and what the markup is converted to

  std::optional<std::string> Output;
  TSize Size{200, 20};
  std::string FontName = "DejaVu Sans";
  std::int32_t FontSize = 9;
  bool Bold = false;
  bool Italic = false;
  TColor Color = clBlack;
  TColor Background = clWhite;

  bool Measure = false;
  std::optional<TPoint> Hit;

  std::optional<std::string> ImagesPath;
  std::optional<TSize> Cell;
  bool KeepColors = false;
  bool BlinkOn = true;
  bool RightToLeft = false;
  std::optional<double> Scale;
};

// Reads the arguments after the program name; throws TUsageError.
TRenderOptions ParseRenderOptions(const std::vector<std::string>& Args);

// A colour name such as "clred" (any case) or "#RRGGBB"; throws TUsageError.
TColor ParseColor(const std::string& Text);

std::string RenderUsage();

}  // namespace glimra::tools
