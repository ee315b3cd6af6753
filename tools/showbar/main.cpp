// glimra-showbar: shows the form of a form description with its status bar.
// Without a display it writes a picture of the form instead and exits.
//
//   glimra-showbar [-o PICTURE.png] [--codepage utf-8|1252] [--] FORM.dfm
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/FileApi.h"
#include "glimra/platform/FormClasses.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/Forms.h"
#include "glimra/platform/PictureBudget.h"
#include "glimra/statusbar/GlimraBar.h"

namespace {

using namespace glimra;

// 1: the description does not read; 2: bad arguments, input that is no
// readable regular file within the cap, a form too large to picture, or a
// picture that cannot be written.
constexpr int kReadFailed = 1;
constexpr int kUsageFailed = 2;

// A file of the tool's own that cannot be used as it stands.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOptions {
  std::string Form;
  std::string Picture = "showbar.png";
  TCodePage CodePage = TCodePage::Utf8;  // of the description's text
};

bool ParseOptions(int argc, char** argv, TOptions& Options) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || (!arg.empty() && arg[0] != '-')) {
      // "--" ends the options, so that a form named "-x.dfm" can be given.
      if (!Options.Form.empty() || arg.empty()) return false;
      Options.Form = arg;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-o" && i + 1 < argc) {
      Options.Picture = argv[++i];
    } else if (arg == "--codepage" && i + 1 < argc) {
      const std::string name = argv[++i];
      if (name != "utf-8" && name != "1252") return false;
      Options.CodePage = name == "1252" ? TCodePage::Windows1252 : TCodePage::Utf8;
    } else {
      return false;
    }
  }
  return !Options.Form.empty();
}

// The form is pictured whole, so its size is capped as glimra-render caps
// --size: a few bytes of description must not ask for gigabytes of picture.
constexpr std::int32_t kMaxSide = 16384;

void CheckFormSize(const TForm& Form) {
  const std::int32_t width = Form.Width(), height = Form.Height();
  const std::string size = "'" + std::to_string(width) + "x" + std::to_string(height) + "'";
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    throw TUsageError("the form's size must lie between 1x1 and " + std::to_string(kMaxSide) + "x" +
                      std::to_string(kMaxSide) + ": " + size);
  }
  if (!FitsPictureBudget(width, height)) {
    throw TUsageError("the form's size must hold at most " + std::to_string(kPictureBudgetPixels) +
                      " pixels: " + size);
  }
}

bool Headless() {
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A form description with a bar is a few kilobytes; the cap keeps an endless
// or huge input from taking the machine's memory.
constexpr std::int64_t kMaxFormBytes = std::int64_t{16} * 1024 * 1024;

// The description, from a regular file only: a device or a pipe might never
// end, or never begin.
std::string ReadFile(const std::string& Path) {
  QByteArray bytes;
  TFileStamp stamp;
  switch (ReadRegularFile(QString::fromLocal8Bit(Path.c_str()), kMaxFormBytes, bytes, stamp)) {
    case TFileRead::Read:
      return bytes.toStdString();
    case TFileRead::NotRegular:
      throw TUsageError("cannot read " + Path + ": not a regular file");
    case TFileRead::TooLarge:
      throw TUsageError("cannot read " + Path + ": more than " + std::to_string(kMaxFormBytes) +
                        " bytes");
    case TFileRead::CannotOpen:
    case TFileRead::Failed:
      break;
  }
  throw TUsageError("cannot read " + Path + ": " + std::strerror(errno));
}

// What the description's OnDrawPanel names: a swatch for each owner-drawn panel.
void OfferMethods(TForm& Form) {
  Form.RegisterMethod("BarDrawPanel",
                      TDrawPanelEvent([](TGlimraBar* Bar, TGlimraPanel*, const TRect& R) {
                        TCanvas& canvas = Bar->Canvas();
                        canvas.Brush().SetColor(clGreen);
                        TRect swatch = R;
                        InflateRect(&swatch, -4, -3);
                        canvas.FillRect(swatch);
                      }));
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: glimra-showbar [-o PICTURE.png] [--codepage utf-8|1252] [--] FORM.dfm\n";
    return kUsageFailed;
  }
  SetAnsiCodePage(options.CodePage);  // before any text is handled
  const bool headless = Headless();
  if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  RegisterGlimraBarClasses();
  RegisterFormClasses();

  TForm* form = nullptr;
  try {
    const std::string text = ReadFile(options.Form);
    Application->CreateForm(form);
    OfferMethods(*form);
    ReadComponent(text, *form);
    CheckFormSize(*form);
  } catch (const TUsageError& e) {
    std::cerr << "glimra-showbar: " << e.what() << "\n";
    return kUsageFailed;
  } catch (const std::exception& e) {
    std::cerr << "glimra-showbar: " << e.what() << "\n";
    return kReadFailed;
  }
  if (!headless) {
    Application->Run();
    return 0;
  }
  const QImage picture = form->GrabImage();
  QString reason;
  const bool written =
      SavePngFile(picture, QString::fromLocal8Bit(options.Picture.c_str()), &reason);
  Application->DestroyComponents();
  if (!written) {
    std::cerr << "glimra-showbar: cannot write " << options.Picture << ": "
              << reason.toLocal8Bit().toStdString() << "\n";
    return kUsageFailed;
  }
  std::cout << "Wrote " << options.Picture << std::endl;
  if (!std::cout) {
    std::cerr << "glimra-showbar: cannot write to standard output\n";
    return kUsageFailed;
  }
  return 0;
}
