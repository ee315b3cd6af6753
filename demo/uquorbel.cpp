/*
 * Builds the demonstration's form from a description stored in the program's resources. The
 * constructor registers classes and named event handlers, streams the description into the form,
 * then fills the component fields by looking up names in the result. The lookups come last because
 * the components exist only once the description has been read. A missing resource or component
 * ends construction with EReadError.
 */
#include "demo/uquorbel.h"

#include <QFile>
#include <mutex>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/Dialogs.h"
#include "glimra/platform/FormClasses.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/ShellApi.h"

// Resources compiled into a static library are linked in only when something
// refers to their initialiser; the macro must be used outside every namespace.
static void InitQuorbelResourcesOnce() {
  Q_INIT_RESOURCE(quorbel);
}

namespace glimra {

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kFormResource = ":/quorbel/uquorbel.dfm";

void RegisterQuorbelClasses() {
  // The static's initialiser runs once, when the first form is created, however many forms follow.
  static const bool registered = [] {
    RegisterFormClasses();
    RegisterGlimraBarClasses();
    RegisterClass<TForm1>("TForm1", "TForm", TPropertyList<TForm1>());
    return true;
  }();
  (void)registered;
}

// The component the description built under Name, as the field's class.
template <class T>
T* Field(const TComponent& Form, const char* Name) {
  // The cast gives null both for an unknown name and for a component of another class, so either
  // one throws and no field is left null.
  auto* component = dynamic_cast<T*>(Form.FindComponent(Name));
  if (!component) throw EReadError(std::string("The form description of TForm1 has no ") + Name);
  return component;
}

}  // namespace

void InitQuorbelResources() {
  static std::once_flag once;
  std::call_once(once, InitQuorbelResourcesOnce);
}

std::string QuorbelFormDescription() {
  // Repeating the initialisation is harmless, and it lets this work even when the caller has not
  // done it.
  InitQuorbelResources();
  QFile file(QString::fromLatin1(kFormResource));
  if (!file.open(QIODevice::ReadOnly)) throw EReadError("Resource TForm1 not found");
  return file.readAll().toStdString();
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  RegisterQuorbelClasses();
  RegisterMethod("Label4Click", TNotifyEvent([this](TObject* Sender) { Label4Click(Sender); }));
  RegisterMethod("SpeedButton1Click",
                 TNotifyEvent([this](TObject* Sender) { SpeedButton1Click(Sender); }));
  ReadComponent(QuorbelFormDescription(), *this);
  BindFields();
}

void TForm1::BindFields() {
  GlimraBar1 = Field<TGlimraBar>(*this, "GlimraBar1");
  Label1 = Field<TLabel>(*this, "Label1");
  Label2 = Field<TLabel>(*this, "Label2");
  Label3 = Field<TLabel>(*this, "Label3");
  Label4 = Field<TLabel>(*this, "Label4");
  Label5 = Field<TLabel>(*this, "Label5");
  SpeedButton1 = Field<TSpeedButton>(*this, "SpeedButton1");
}

void TForm1::Label4Click(TObject*) {
  ShellExecuteA(Handle(), "open", Label4->Caption().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TForm1::SpeedButton1Click(TObject*) {
  ShowMessage("Sample control in the statusbar");
}

}  // namespace glimra
