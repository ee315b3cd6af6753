#pragma once

#include <QImage>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "glimra/glimra_export.h"
#include "glimra/platform/Controls.h"

class QApplication;

namespace glimra {

enum TFormBorderStyle : std::uint8_t {
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// A top-level window. Left, Top, Width and Height are those of its frame;
// its client area lies inside the frame that its border style gives it.
class GLIMRA_EXPORT TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  std::string ClassName() const override { return "TCustomForm"; }

  void Show();
  void Close();
  // Destroys the form once the messages being handled now are done, so that
  // one of its own event handlers may call it. The form hides at once. A form
  // without an owner belongs to whoever holds it and is only hidden.
  void Release();
  // Asks OnCloseQuery whether the form may close.
  virtual bool CloseQuery();

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  std::int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(std::int32_t Value) { FPixelsPerInch = Value; }
  std::int32_t TextHeight() const { return FTextHeight; }
  void SetTextHeight(std::int32_t Value) { FTextHeight = Value; }

  TRect ClientRect() const override;
  // The client area with every child as it would be painted now. The form's
  // window is made for it if it does not exist yet; the form need not be shown.
  QImage GrabImage();

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  DWORD FrameStyle() const;
  void WMClose(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);

  TFormBorderStyle FBorderStyle = bsSizeable;
  std::int32_t FPixelsPerInch = 96;
  std::int32_t FTextHeight = 13;
};

class GLIMRA_EXPORT TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  std::string ClassName() const override { return "TForm"; }
};

using TShowHintEvent =
    std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// The application object: it owns the forms it creates, runs the message
// loop, shows tooltips and reports errors that window procedures let escape.
class GLIMRA_EXPORT TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  // Attaches to the program's running QApplication, whose name, arguments,
  // style and palette stay as the program set them. Only when there is none
  // does it make one, from the program's arguments (which Qt's own options
  // are taken out of; both must outlive the application) or, without them,
  // named after the program's file. A running Qt application without
  // widgets cannot host forms: EInvalidOperation.
  void Initialize();
  void Initialize(int& Argc, char** Argv);
  // Creates a form owned by the application; the first becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  // Shows the main form and handles messages until Terminate (closing the
  // main form terminates).
  void Run();
  // Destroys the forms, and the Qt application if Initialize made it, while
  // the windowing system still exists. Run ends with it; a program that stops
  // before or without Run calls it itself.
  void Shutdown();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void ProcessMessages();

  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  std::int32_t HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(std::int32_t Value) { FHintHidePause = Value; }
  // Hides a shown tooltip and forgets a pending one; the next rest of the
  // pointer asks again.
  void CancelHint();
  // The tooltip request of a window: the nearest control with ShowHint is
  // asked with CM_HINTSHOW, and what it leaves is shown.
  bool ActivateHint(HWND Window, TPoint ClientPos, TPoint ScreenPos);
  // The tooltip being shown, if any.
  const std::optional<THintInfo>& CurrentHint() const { return FCurrentHint; }

  // Raises OnException with the exception being handled, every time. Without
  // a handler the error is reported (ReportError) without a modal loop, each
  // distinct message once per Sender: errors out of painting, hit tests and
  // ticks come again with every paint, move and tick while they persist.
  // After 32 distinct messages one line says that further errors are not
  // shown, and the Sender is quiet from then on.
  void HandleException(TObject* Sender);
  // Shows the message in the modal message box.
  void ShowException(const std::exception& E);

  TShowHintEvent OnShowHint;
  TExceptionEvent OnException;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<QApplication> FQtApplication;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FShowHint = true;
  TColor FHintColor = clInfoBk;
  std::int32_t FHintHidePause = 2500;
  std::optional<THintInfo> FCurrentHint;
  // The messages reported so far per sender (nullptr for senders that are not
  // components), and whether the sender has been told that no more are shown.
  struct TReported {
    std::deque<std::string> Messages;
    bool Full = false;
  };
  std::map<const TObject*, TReported> FReported;

  void ReportOnce(TObject* Sender, const std::exception& E);
};

extern GLIMRA_EXPORT TApplication* Application;

}  // namespace glimra
