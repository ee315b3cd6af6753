// glimra-showbar: shows the form of a form description with its status bar.
// Without a display it writes a picture of the form instead and exits.
//
//   glimra-showbar FORM.dfm [-o PICTURE.png]
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/FormClasses.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/Forms.h"
#include "glimra/statusbar/GlimraBar.h"

namespace {

using namespace glimra;

constexpr int kReadFailed = 1;
constexpr int kUsageFailed = 2;

struct TOptions {
  std::string Form;
  std::string Picture = "showbar.png";
};

bool ParseOptions(int argc, char** argv, TOptions& Options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc)
      Options.Picture = argv[++i];
    else if (Options.Form.empty() && !arg.empty() && arg[0] != '-')
      Options.Form = arg;
    else
      return false;
  }
  return !Options.Form.empty();
}

bool Headless() {
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::string ReadFile(const std::string& Path) {
  QFile file(QString::fromLocal8Bit(Path.c_str()));
  if (!file.open(QIODevice::ReadOnly))
    throw Exception("cannot read " + Path + ": " + file.errorString().toStdString());
  return file.readAll().toStdString();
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
    std::cerr << "usage: glimra-showbar FORM.dfm [-o PICTURE.png]\n";
    return kUsageFailed;
  }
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
  } catch (const std::exception& e) {
    std::cerr << "glimra-showbar: " << e.what() << "\n";
    return kReadFailed;
  }
  if (!headless) {
    Application->Run();
    return 0;
  }
  const QImage picture = form->GrabImage();
  if (!picture.save(QString::fromLocal8Bit(options.Picture.c_str()), "PNG")) {
    std::cerr << "glimra-showbar: cannot write " << options.Picture << "\n";
    return kReadFailed;
  }
  std::cout << "Wrote " << options.Picture << "\n";
  Application->DestroyComponents();
  return 0;
}
