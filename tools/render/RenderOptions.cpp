/*
 * Turns the command line of the render tool into a TRenderOptions and holds its usage text.
 * ParseRenderOptions walks the arguments with a TArgReader, looks each option up in a table and
 * lets that entry's handler check the value and store it. Handlers judge one value at a time;
 * rules that span several options wait for CheckComplete, after the last argument, so options may
 * come in any order. Bad input leaves as a TUsageError that names the option or quotes the text at
 * fault.
 */
#include "tools/render/RenderOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "glimra/markup/TextHelpers.h"
#include "glimra/platform/PictureBudget.h"

namespace glimra::tools {

namespace {

// Bounds each side on its own, for --size and --cell alike. It does not bound the area:
// 16384x16384 passes here, and the --size handler then checks the product against the picture
// budget.
constexpr std::int32_t kMaxSide = 16384;

// Accepts a decimal number that fills the whole text, with an optional minus sign; from_chars
// takes no leading space or plus sign.
std::int32_t ParseInt(const std::string& Text, const std::string& What) {
  std::int32_t value = 0;
  const char* end = Text.data() + Text.size();
  const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
  // On overflow from_chars still moves ptr past the digits, so ptr == end tells a pure number that
  // is too big from one with a tail: "99999999999" is too large, while "99999999999x" is not a
  // whole number. An out-of-range result also means there was at least one character, so reading
  // Text[0] is valid.
  if (ec == std::errc::result_out_of_range && ptr == end) {
    throw TUsageError(What + " is too " + (Text[0] == '-' ? "small" : "large") + ": '" + Text +
                      "'");
  }
  if (Text.empty() || ec != std::errc() || ptr != end) {
    throw TUsageError(What + " is not a whole number: '" + Text + "'");
  }
  return value;
}

// "AxB" for sizes, "A,B" for points.
std::pair<std::int32_t, std::int32_t> ParsePair(const std::string& Text, char Separator,
                                                const std::string& What) {
  const std::size_t at = Text.find(Separator);
  if (at == std::string::npos) {
    throw TUsageError(What + " must be written as A" + std::string(1, Separator) + "B: '" + Text +
                      "'");
  }
  // Splits at the first separator only. "80x20" gives 80 and 20; in "80x20x5" the second part is
  // "20x5", which ParseInt refuses, as it does an empty part.
  return {ParseInt(Text.substr(0, at), What), ParseInt(Text.substr(at + 1), What)};
}

TSize ParseSize(const std::string& Text, const std::string& What) {
  const auto [w, h] = ParsePair(Text, 'x', What);
  // The lower bound matters beyond this tool's messages: the render job divides the strip's width
  // by the cell's width, which must not be zero.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
    throw TUsageError(What + " must lie between 1x1 and " + std::to_string(kMaxSide) + "x" +
                      std::to_string(kMaxSide) + ": '" + Text + "'");
  }
  return {w, h};
}

double ParseScale(const std::string& Text) {
  double value = 0;
  const char* end = Text.data() + Text.size();
  const auto [ptr, ec] = std::from_chars(Text.data(), end, value);
  // from_chars also reads "inf" and "nan". A NaN would pass both range comparisons, since each is
  // false for it, so isfinite has to catch it. "1e2" is accepted as exactly 100.
  if (Text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0 ||
      value > 100) {
    throw TUsageError("--scale needs a number above 0 and at most 100: '" + Text + "'");
  }
  return value;
}

bool IsHexColor(const std::string& Text) {
  if (Text.size() != 7 || Text[0] != '#') return false;
  // Checks each digit, so ColorFromHex is handed only "#" and six hex digits. The cast is needed
  // because isxdigit is undefined for negative char values.
  for (std::size_t i = 1; i < Text.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(Text[i]))) return false;
  }
  return true;
}

// Walks the arguments; options take their value from the next argument or
// after "=" ("--size=80x20").
class TArgReader {
 public:
  // Keeps a reference to the list, which must outlive the reader.
  explicit TArgReader(const std::vector<std::string>& Args) : args_(Args) {}

  bool Done() const { return index_ >= args_.size(); }

  // The next argument split into option name and an inline value.
  std::string Next(std::optional<std::string>& Inline) {
    // Needs Done() to be false, as the index is not checked here.
    std::string arg = args_[index_++];
    Inline.reset();
    if (arg.rfind("--", 0) == 0) {
      // Only the first "=" splits, so "--file=a=b" gives "--file" and "a=b". Short options are not
      // split: "-o=x" stays whole.
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        Inline = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    return arg;
  }

  // Prefers the inline value, even an empty one as in "--font=". Otherwise it consumes the next
  // argument whatever it looks like, which is what lets "--hit -5,3" and "--file -" work.
  std::string Value(const std::string& Option, std::optional<std::string>& Inline) {
    if (Inline) return *std::exchange(Inline, std::nullopt);
    if (Done()) throw TUsageError(Option + " needs a value");
    return args_[index_++];
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t index_ = 0;
};

TCodePage ParseCodePage(const std::string& Text) {
  std::string name = Text;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name == "utf-8" || name == "utf8" || name == "65001") return TCodePage::Utf8;
  if (name == "1252" || name == "windows-1252" || name == "cp1252") return TCodePage::Windows1252;
  throw TUsageError("--codepage must be utf-8 or 1252: '" + Text + "'");
}

using THandler = std::function<void(TRenderOptions&, const std::string& Value)>;

// TakesValue decides whether the parser consumes a value before calling Apply; a rule without one
// is handed an empty string.
struct TOptionRule {
  bool TakesValue;
  THandler Apply;
};

// Built on the first call and kept for the life of the program, so iterators into it stay valid.
// Handlers overwrite what they set, so the last of a repeated option wins. A new option needs an
// entry here and a line in RenderUsage().
const std::map<std::string, TOptionRule>& OptionTable() {
  static const std::map<std::string, TOptionRule> table = {
      {"--help", {false, [](TRenderOptions& o, const std::string&) { o.Help = true; }}},
      {"-h", {false, [](TRenderOptions& o, const std::string&) { o.Help = true; }}},
      {"--file", {true, [](TRenderOptions& o, const std::string& v) { o.InputPath = v; }}},
      {"--codepage",
       {true, [](TRenderOptions& o, const std::string& v) { o.CodePage = ParseCodePage(v); }}},
      {"-o", {true, [](TRenderOptions& o, const std::string& v) { o.Output = v; }}},
      {"--output", {true, [](TRenderOptions& o, const std::string& v) { o.Output = v; }}},
      {"--size",
       {true,
        [](TRenderOptions& o, const std::string& v) {
          o.Size = ParseSize(v, "--size");
          // Two sides within kMaxSide can still make too large a picture, so the area is checked
          // before any bitmap is created from the options.
          if (!FitsPictureBudget(o.Size.Width, o.Size.Height)) {
            throw TUsageError("--size must hold at most " + std::to_string(kPictureBudgetPixels) +
                              " pixels: '" + v + "'");
          }
        }}},
      {"--font", {true, [](TRenderOptions& o, const std::string& v) { o.FontName = v; }}},
      {"--font-size",
       {true,
        [](TRenderOptions& o, const std::string& v) {
          o.FontSize = ParseInt(v, "--font-size");
          if (o.FontSize < 1 || o.FontSize > 1000) {
            throw TUsageError("--font-size must lie between 1 and 1000: '" + v + "'");
          }
        }}},
      {"--bold", {false, [](TRenderOptions& o, const std::string&) { o.Bold = true; }}},
      {"--italic", {false, [](TRenderOptions& o, const std::string&) { o.Italic = true; }}},
      {"--color", {true, [](TRenderOptions& o, const std::string& v) { o.Color = ParseColor(v); }}},
      {"--background",
       {true, [](TRenderOptions& o, const std::string& v) { o.Background = ParseColor(v); }}},
      {"--measure", {false, [](TRenderOptions& o, const std::string&) { o.Measure = true; }}},
      {"--hit",
       {true,
        [](TRenderOptions& o, const std::string& v) {
          const auto [x, y] = ParsePair(v, ',', "--hit");
          o.Hit = TPoint{x, y};
        }}},
      {"--images", {true, [](TRenderOptions& o, const std::string& v) { o.ImagesPath = v; }}},
      {"--cell",
       {true, [](TRenderOptions& o, const std::string& v) { o.Cell = ParseSize(v, "--cell"); }}},
      {"--keep-colors",
       {false, [](TRenderOptions& o, const std::string&) { o.KeepColors = true; }}},
      {"--blink-off", {false, [](TRenderOptions& o, const std::string&) { o.BlinkOn = false; }}},
      {"--right-to-left",
       {false, [](TRenderOptions& o, const std::string&) { o.RightToLeft = true; }}},
      {"--scale", {true, [](TRenderOptions& o, const std::string& v) { o.Scale = ParseScale(v); }}},
  };
  return table;
}

void CheckComplete(const TRenderOptions& Options) {
  // Help needs neither markup nor an output, so "--help" alone is complete.
  if (Options.Help) return;
  // These tests ask whether an option was given, not whether it has content: an empty MARKUP
  // argument counts as given.
  if (Options.Markup && Options.InputPath) {
    throw TUsageError("give either MARKUP or --file, not both");
  }
  if (!Options.Markup && !Options.InputPath) throw TUsageError("no MARKUP and no --file given");
  // The three outputs may be combined; only having none of them is an error.
  if (!Options.Output && !Options.Measure && !Options.Hit) {
    throw TUsageError("nothing to do: give -o FILE, --measure or --hit X,Y");
  }
  // Unequal presence means one was given without the other.
  if (Options.ImagesPath.has_value() != Options.Cell.has_value()) {
    throw TUsageError("--images and --cell go together");
  }
}

}  // namespace

TColor ParseColor(const std::string& Text) {
  if (IsHexColor(Text)) return ColorFromHex(Text);
  std::string name = Text;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const TColor color = ColorFromName(name);
  // Black is taken as the lookup's answer for an unknown name, so it is accepted only when black
  // was asked for by name. The comparison uses the lowered copy, so "clBlack" passes too.
  if (color == clBlack && name != "clblack") {
    throw TUsageError("not a colour name or #RRGGBB: '" + Text + "'");
  }
  return color;
}

TRenderOptions ParseRenderOptions(const std::vector<std::string>& Args) {
  TRenderOptions options;
  TArgReader reader(Args);
  bool optionsEnded = false;
  while (!reader.Done()) {
    std::optional<std::string> inlineValue;
    const std::string arg = reader.Next(inlineValue);
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" is too short to be an option and counts as markup; as the value of --file it
    // never gets here, because Value() has already consumed it.
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (options.Markup) throw TUsageError("more than one MARKUP given");
      options.Markup = arg;
      continue;
    }
    const auto rule = OptionTable().find(arg);
    if (rule == OptionTable().end()) throw TUsageError("unknown option " + arg);
    // Catches "--bold=1", whose inline value would otherwise be dropped silently.
    if (!rule->second.TakesValue && inlineValue) throw TUsageError(arg + " takes no value");
    const std::string value = rule->second.TakesValue ? reader.Value(arg, inlineValue) : "";
    rule->second.Apply(options, value);
  }
  // Runs after the loop, when the options are all known. An unknown option or a bad value has
  // thrown by then, even if --help was given too.
  CheckComplete(options);
  return options;
}

std::string RenderUsage() {
  return R"(Usage: glimra-render [OPTIONS] MARKUP
       glimra-render [OPTIONS] --file PATH

Renders status-bar markup into a picture, measures it, or finds the link
under a point. A file or standard input is read as bytes of the code page
(UTF-8 unless --codepage says otherwise); MARKUP and --font on the command
line are UTF-8 and are converted to it.

Input:
  --file PATH          read the markup from PATH ("-" for standard input)
  --codepage CP        utf-8 (the default) or 1252: the text's code page
  --                   the next argument is MARKUP even if it begins with "-"

Output (at least one):
  -o, --output FILE    draw the markup and write the picture as PNG
  --measure            lay out without drawing; prints "ExtentX=N ExtentY=N"
  --hit X,Y            hit-test the point; prints "Hit=true|false Anchor=HREF"

Canvas:
  --size WxH           picture and bounds in pixels (default 200x20)
  --font NAME          font face (default "DejaVu Sans")
  --font-size POINTS   font size (default 9)
  --bold, --italic     start in bold or italic
  --color COLOR        text colour (default clblack)
  --background COLOR   picture and brush colour (default clwhite)
                       COLOR is a name such as clred or clbtnface, or #RRGGBB
                       (red, green, blue)

Rendering:
  --images FILE        a bitmap strip cut into the image list for "idx:" images
  --cell WxH           the size of one image of the strip (with --images)
  --keep-colors        colour tags leave colours alone
  --blink-off          blinking text is in its hidden phase
  --right-to-left      every paragraph is right to left, as in a right-to-left
                       bar; otherwise its first strong character decides
  --scale F            draw images scaled by F
  "file://" image and background paths resolve from the working directory.

  -h, --help           show this text

Limits: markup from --file or standard input is at most 16 MiB; an --images
strip at most 65 MiB. Files named must be regular files: devices and named
pipes are refused, and so is -o on one. Standard input ("-") is read to its
end, from a pipe too. A picture (--size, a decoded image, the cells of a
strip together, each cell counted with 1 KiB beside its pixels) holds at
most 16777216 pixels, 64 MiB. A strip that is a Windows bitmap is read by
the library's reader only; other formats (PNG and the like) by Qt's.

Exit status: 0 on success, 1 when the markup raises an error (its message is
printed), 2 for bad arguments, unreadable input or an unwritable picture.
)";
}

}  // namespace glimra::tools
