/*
 * Tests the text form of component trees: ReadComponent parses a description into an existing
 * root, and WriteComponent turns a tree back into text. A small set of classes is registered
 * first, since both directions find properties through the class registry. Many tests write, read
 * the result into a second form and compare, while others check exact error messages and count
 * live widgets to show that a failed read leaves none behind. Quoting of strings is tested
 * separately under UTF-8 and Windows-1252.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "glimra/platform/ClassRegistry.h"
#include "glimra/platform/FormParser.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/FormWriter.h"
#include "glimra/platform/Graphics.h"
#include "support/CodePageScope.h"

namespace glimra {
namespace {

// The values must run from 0 in the order of the names registered for Shape.
enum TShape : std::uint8_t { shCircle, shSquare, shTriangle };

class TGadget : public TCollectionItem {
 public:
  std::string ClassName() const override { return "TGadget"; }
  std::string Label;
  // Equals the default declared at registration. An item with Size 10 is written without it, so a
  // different initial value here would be lost on reading back.
  std::int32_t Size = 10;
};

class TGadgets : public TCollection {
 public:
  TGadgets() : TCollection(CollectionItemClass<TGadget>()) {}
  // The cast holds because the collection is constructed with TGadget as its item class.
  TGadget& Item(std::int32_t i) const { return static_cast<TGadget&>(*Items(i)); }
};

// Receives a line from each Loaded call while a StreamingTest runs and is null otherwise.
std::vector<std::string>* gLog = nullptr;
// Raised by the constructor and lowered by the destructor, so equal values before and after a
// failed read mean that nothing leaked.
int gLiveWidgets = 0;

// One property of every kind, and a parent taken from the nesting.
class TWidget : public TComponent {
 public:
  explicit TWidget(TComponent* AOwner) : TComponent(AOwner) { ++gLiveWidgets; }
  ~TWidget() override { --gLiveWidgets; }
  std::string ClassName() const override { return "TWidget"; }

  std::int32_t Count = 0;
  TColor Color = clBtnFace;
  bool Visible = true;
  TShape Shape = shCircle;
  std::uint32_t Options = 0;
  std::string Caption;
  // While this is true, Font is left out of the written text.
  bool ParentFont = true;
  TFont Font;
  TGadgets Gadgets;
  TComponent* Buddy = nullptr;
  TNotifyEvent OnClick;
  TComponent* Parent = nullptr;

  bool HasParent() const override { return Parent != nullptr; }
  TComponent* GetParentComponent() const override { return Parent; }
  void SetParentComponent(TComponent* Value) override { Parent = Value; }
  // Owner and parent are separate relations. The root owns the nested widgets, so children are
  // found by scanning the root's components for those whose Parent is this widget.
  void GetChildren(const std::function<void(TComponent*)>& Proc,
                   const TComponent* Root) const override {
    for (std::int32_t i = 0; i < Root->ComponentCount(); ++i) {
      auto* w = dynamic_cast<TWidget*>(Root->Components(i));
      if (w && w->Parent == this) Proc(w);
    }
  }
  void Loaded() override {
    TComponent::Loaded();
    // Recording the buddy's name proves that the reference was already resolved when Loaded ran.
    if (gLog) gLog->push_back("loaded " + Name() + (Buddy ? " with buddy " + Buddy->Name() : ""));
  }
};

class TTestForm : public TWidget {
 public:
  explicit TTestForm(TComponent* AOwner) : TWidget(AOwner) {
    // Event values in a description are names that are looked up among these methods. CountChanged
    // has a different signature so that binding it to OnClick can be tested as an error.
    RegisterMethod("WidgetClick", TNotifyEvent([this](TObject* Sender) { clickedBy = Sender; }));
    RegisterMethod("CountChanged", std::function<void(int)>([](int) {}));
  }
  std::string ClassName() const override { return "TTestForm"; }
  // Unlike the widget version, this also passes on components that are not widgets, as they have
  // no Parent to be matched by. It scans its own components and leaves Root unused.
  void GetChildren(const std::function<void(TComponent*)>& Proc,
                   const TComponent* Root) const override {
    for (std::int32_t i = 0; i < ComponentCount(); ++i) {
      auto* w = dynamic_cast<TWidget*>(Components(i));
      if (!w || w->Parent == this) Proc(Components(i));
    }
    (void)Root;
  }
  TObject* clickedBy = nullptr;
};

void RegisterTestClasses() {
  // A local static is initialised once, so repeated calls from fixtures and plain tests register
  // the classes a single time.
  static const bool done = [] {
    RegisterClass("TGadget", "TCollectionItem",
                  TPropertyList<TGadget>()
                      .String(
                          "Label", [](const TGadget& g) { return g.Label; },
                          [](TGadget& g, const std::string& v) { g.Label = v; })
                      .Integer(
                          "Size", [](const TGadget& g) { return g.Size; },
                          [](TGadget& g, std::int32_t v) { g.Size = v; }, 10));
    auto widgetProps = [] {
      // The order here is the order in which properties are written. Count and Shape declare no
      // default and are written even at their initial values, whereas Color, Visible, Options and
      // ParentFont are left out when they equal theirs. StoredWhen applies to the Font entry
      // before it.
      return TPropertyList<TWidget>()
          .Integer(
              "Count", [](const TWidget& w) { return w.Count; },
              [](TWidget& w, std::int32_t v) { w.Count = v; })
          .Color(
              "Color", [](const TWidget& w) { return w.Color; },
              [](TWidget& w, TColor v) { w.Color = v; }, clBtnFace)
          .Boolean(
              "Visible", [](const TWidget& w) { return w.Visible; },
              [](TWidget& w, bool v) { w.Visible = v; }, true)
          .Enumeration<TShape>(
              "Shape", {"shCircle", "shSquare", "shTriangle"},
              [](const TWidget& w) { return w.Shape; }, [](TWidget& w, TShape v) { w.Shape = v; })
          .Set(
              "Options", {"woBold", "woWide", "woTall"}, [](const TWidget& w) { return w.Options; },
              [](TWidget& w, std::uint32_t v) { w.Options = v; }, 0u)
          .String(
              "Caption", [](const TWidget& w) { return w.Caption; },
              [](TWidget& w, const std::string& v) { w.Caption = v; })
          .Boolean(
              "ParentFont", [](const TWidget& w) { return w.ParentFont; },
              [](TWidget& w, bool v) { w.ParentFont = v; }, true)
          .Object("Font", [](TWidget& w) -> TFont& { return w.Font; })
          .StoredWhen([](const TWidget& w) { return !w.ParentFont; })
          .Collection("Gadgets", [](TWidget& w) -> TCollection& { return w.Gadgets; })
          .Reference(
              "Buddy", [](const TWidget& w) { return w.Buddy; },
              [](TWidget& w, TComponent* v) { w.Buddy = v; })
          .Event<TNotifyEvent>(
              "OnClick", [](const TWidget& w) { return w.OnClick; },
              [](TWidget& w, TNotifyEvent v) { w.OnClick = v; });
    };
    RegisterClass("TWidget", "TComponent", widgetProps());
    // TTestForm adds no properties of its own and gets them through its parent class TWidget,
    // which is registered first.
    TClassInfo form = ClassInfoOf<TTestForm>("TTestForm", "TWidget", TPropertyList<TTestForm>());
    RegisterClass(std::move(form));
    return true;
  }();
  (void)done;
}

// Collects the Loaded messages of one test. TearDown clears the global pointer before the log it
// points to is destroyed.
class StreamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    gLog = &log;
  }
  void TearDown() override { gLog = nullptr; }
  // The name must belong to an existing TWidget, because the found pointer is dereferenced at
  // once.
  TWidget& Widget(const char* name) { return dynamic_cast<TWidget&>(*form.FindComponent(name)); }

  std::vector<std::string> log;
  TTestForm form{nullptr};
};

// One description with each registered property kind, also used as the starting text for the
// damage test below. Shape is spelled in capitals to show that case does not matter, Caption is
// joined from two pieces, and Buddy names a component that appears further down.
constexpr const char* kEveryKind = R"(object MainForm: TTestForm
  Caption = 'Main'
  object Panel: TWidget
    Count = -12
    Color = clBlue
    Visible = False
    Shape = SHSQUARE
    Options = [woBold, woTall]
    Caption = 'It''s'#13#10 +
      ' two lines'#233
    ParentFont = False
    Font.Charset = ANSI_CHARSET
    Font.Color = $000000FF
    Font.Height = -13
    Font.Name = 'Arial'
    Font.Style = [fsBold, fsUnderline]
    Gadgets = <
      item
        Label = 'first'
      end
      item
        Size = 3
      end>
    Buddy = Button
    OnClick = WidgetClick
    object Button: TWidget
      Color = 16711935
      Buddy = MainForm
    end
  end
end
)";

TEST_F(StreamingTest, ReadsEveryKindOfValueIntoComponentsOwnedByTheRoot) {
  ReadComponent(kEveryKind, form);
  EXPECT_EQ(form.Name(), "MainForm");
  EXPECT_EQ(form.Caption, "Main");
  // Both widgets count although Button is nested in Panel: nesting sets Parent, while ownership
  // goes to the root.
  ASSERT_EQ(form.ComponentCount(), 2);
  TWidget& panel = Widget("Panel");
  TWidget& button = Widget("Button");
  EXPECT_EQ(panel.Owner(), &form);
  EXPECT_EQ(button.Owner(), &form);
  EXPECT_EQ(panel.Parent, &form);
  EXPECT_EQ(button.Parent, &panel);

  EXPECT_EQ(panel.Count, -12);
  EXPECT_EQ(panel.Color, clBlue);
  EXPECT_FALSE(panel.Visible);
  EXPECT_EQ(panel.Shape, shSquare);
  // Bits follow the order of the registered names: woBold is bit 0 and woTall is bit 2, giving
  // binary 101.
  EXPECT_EQ(panel.Options, 0b101u);
  // The doubled quote becomes one, #13#10 becomes a line break, and #233 becomes the two UTF-8
  // bytes C3 A9.
  EXPECT_EQ(panel.Caption, "It's\r\n two lines\xC3\xA9");
  EXPECT_EQ(panel.Font.Charset(), ANSI_CHARSET);
  // The lowest byte of a TColor is red, so $000000FF is clRed.
  EXPECT_EQ(panel.Font.Color(), clRed);
  EXPECT_EQ(panel.Font.Height(), -13);
  EXPECT_EQ(panel.Font.Name(), "Arial");
  EXPECT_EQ(panel.Font.Style(), (TFontStyles{fsBold, fsUnderline}));
  ASSERT_EQ(panel.Gadgets.Count(), 2);
  EXPECT_EQ(panel.Gadgets.Item(0).Label, "first");
  // The first item sets no Size and keeps its initial 10.
  EXPECT_EQ(panel.Gadgets.Item(0).Size, 10);
  EXPECT_EQ(panel.Gadgets.Item(1).Size, 3);
  EXPECT_EQ(panel.Buddy, &button);  // named before it existed
  EXPECT_EQ(button.Buddy, &form);
  // 16711935 is hexadecimal FF00FF, full blue and red without green.
  EXPECT_EQ(button.Color, clFuchsia);

  ASSERT_TRUE(panel.OnClick);
  // Calling the event proves that it is bound to this form's method and passes the sender on.
  panel.OnClick(&panel);
  EXPECT_EQ(form.clickedBy, &panel);

  // Loaded comes once everything, references included, is in place.
  EXPECT_EQ(log, (std::vector<std::string>{"loaded MainForm", "loaded Panel with buddy Button",
                                           "loaded Button with buddy MainForm"}));
  for (TComponent* c : {static_cast<TComponent*>(&form), static_cast<TComponent*>(&panel)}) {
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }
}

TEST_F(StreamingTest, WritesInStreamingOrderAndLeavesOutDeclaredDefaults) {
  form.SetName("MainForm");
  auto& panel = form.Create<TWidget>();
  panel.SetName("Panel");
  panel.Parent = &form;
  panel.Color = clBlue;
  panel.Visible = false;
  // Bit 1 alone, written as [woWide].
  panel.Options = 0b010;
  panel.Caption = "a'b\tc";
  panel.ParentFont = false;
  // With ParentFont false the font's properties are written in full, including an empty style.
  panel.Font.SetStyle({});
  static_cast<TGadget&>(panel.Gadgets.Add()).Size = 4;
  // An item left at its defaults is still written, as an empty item, so that the number of items
  // survives.
  panel.Gadgets.Add();
  auto& button = form.Create<TWidget>();
  button.SetName("Button");
  button.Parent = &panel;
  button.Shape = shTriangle;
  button.Buddy = &panel;
  button.OnClick = [](TObject*) {};  // assigned in code, so it has no name to write

  // Button has no OnClick line because its handler has no registered name, and no Color or Caption
  // because they are at their defaults.
  const std::string expected = R"(object MainForm: TTestForm
  Count = 0
  Shape = shCircle
  Gadgets = <>
  object Panel: TWidget
    Count = 0
    Color = clBlue
    Visible = False
    Shape = shCircle
    Options = [woWide]
    Caption = 'a''b'#9'c'
    ParentFont = False
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    Gadgets = <
      item
        Size = 4
      end
      item
      end>
    object Button: TWidget
      Count = 0
      Shape = shTriangle
      Gadgets = <>
      Buddy = Panel
    end
  end
end
)";
  const std::string written = WriteComponent(form);
  EXPECT_EQ(written, expected);

  TTestForm copy(nullptr);
  ReadComponent(written, copy);
  // Writing the copy again must give the same text, which catches values that are written but not
  // read back.
  EXPECT_EQ(WriteComponent(copy), expected);
}

// Components without names have only their class in the object line, and
// read back so.
TEST_F(StreamingTest, ComponentsWithoutNamesSurviveARoundTrip) {
  auto& w = form.Create<TWidget>();
  w.Parent = &form;
  w.Count = 3;
  const std::string written = WriteComponent(form);
  // rfind with position 0 can match at the start alone, so this tests a prefix.
  EXPECT_EQ(written.rfind("object TTestForm\n", 0), 0u) << written;
  EXPECT_NE(written.find("\n  object TWidget\n"), std::string::npos) << written;
  TTestForm copy(nullptr);
  ReadComponent(written, copy);
  EXPECT_EQ(WriteComponent(copy), written);
}

TEST_F(StreamingTest, BoundEventsAndLongStringsSurviveARoundTrip) {
  std::string caption;
  // Mixes quotes at multiples of 7, line feeds at other multiples of 11 and letters elsewhere, so
  // that quoted runs and character codes alternate across the line splits.
  for (int i = 0; i < 150; ++i)
    caption += static_cast<char>(i % 7 == 0 ? '\'' : (i % 11 == 0 ? '\n' : 'a' + i % 26));
  // These two bytes are not well-formed UTF-8 and must still come back unchanged.
  caption += "\x80\xFF";
  form.SetName("F");
  auto& w = form.Create<TWidget>();
  w.SetName("W");
  w.Parent = &form;
  w.Caption = caption;
  // Reading into a form that already owns W must neither remove nor duplicate it.
  ReadComponent("object F: TTestForm\nend", form);  // what the root owned stays
  ASSERT_EQ(form.ComponentCount(), 1);
  ReadComponent("object F: TTestForm\n OnClick = WidgetClick\nend", form);

  const std::string written = WriteComponent(form);
  EXPECT_NE(written.find("OnClick = WidgetClick"), std::string::npos);
  // A long string is split into pieces joined by a plus sign at the line end.
  EXPECT_NE(written.find("' +\n"), std::string::npos) << written;
  TTestForm copy(nullptr);
  ReadComponent(written, copy);
  EXPECT_EQ(dynamic_cast<TWidget&>(*copy.FindComponent("W")).Caption, caption);
  ASSERT_TRUE(copy.OnClick);
}

struct QuoteCase {
  std::string text;
  std::string quoted;
};

// Wraps the literal in a minimal form and returns the text of its first property. The parser alone
// is used, so the class T need not be registered.
std::string ReadString(const std::string& Value) {
  return ParseForm("object F: T\n  S = " + Value + "\nend").Properties.at(0).Value.Text;
}

// Checks both directions for a case: quoting gives the expected literal, and parsing that literal
// gives the original bytes.
void ExpectQuotesReadBack(std::initializer_list<QuoteCase> Cases) {
  for (const QuoteCase& c : Cases) {
    EXPECT_EQ(QuoteFormString(c.text), c.quoted) << c.text;
    EXPECT_EQ(ReadString(c.quoted), c.text) << c.quoted;
  }
}

TEST(FormStrings, QuoteRunsAndCodes) {
  // In UTF-8 a code names the Unicode character; a byte of no well-formed
  // sequence stays between the quotes as it is.
  ExpectQuotesReadBack({
      {"", "''"},
      {"abc", "'abc'"},
      {"'", "''''"},
      {"\r\n", "#13#10"},
      {"a\tb", "'a'#9'b'"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x80\x93",
       "'Gr'#252#223'e '#8211"},
      {"\xF0\x9F\x98\x80", "#128512"},
      {"\xE9t\xE9", "'\xE9t\xE9'"},
      {"\xC3\xA9\x80'", "#233'\x80'''"},
  });
  // In this single-byte code page a code stands for the byte value, so byte 80 is written as #128.
  // The scope object holds the setting for the rest of the test.
  const test::TCodePageScope cp1252(TCodePage::Windows1252);
  ExpectQuotesReadBack({
      {"\xE9t\xE9", "#233't'#233"},
      {"\x80\xFF", "#128#255"},
  });
}

TEST(FormStrings, CharacterCodesAreUnicodeInUtf8) {
  EXPECT_EQ(ReadString("#$41#$E9"), "A\xC3\xA9");
  // A writer counting UTF-16 units gives a surrogate pair; one alone has no
  // character.
  EXPECT_EQ(ReadString("#55357#56832"), "\xF0\x9F\x98\x80");
  // The letter between them breaks the pair, so each half becomes the replacement character, bytes
  // EF BF BD.
  EXPECT_EQ(ReadString("#55357'x'#56832"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  // The highest Unicode code point, 10FFFF.
  EXPECT_EQ(ReadString("#1114111"), "\xF4\x8F\xBF\xBF");

  const test::TCodePageScope cp1252(TCodePage::Windows1252);
  EXPECT_EQ(ReadString("#$41#$E9"), "A\xE9");
  // With one byte to a character, 255 is the highest code.
  EXPECT_THROW(ReadString("#256"), EReadError);
}

TEST_F(StreamingTest, LongUtf8StringsAreCutBetweenCharacters) {
  // After one ASCII letter every 64-byte cut falls inside a two-byte
  // character; a piece cut there would hold a stray byte between quotes.
  std::string caption = "x";
  // The text is 1 + 200 bytes, so characters start at odd offsets. A cut at offset 64 would split
  // the one occupying bytes 63 and 64.
  for (int i = 0; i < 100; ++i) caption += "\xC3\xA9";
  form.SetName("F");
  auto& w = form.Create<TWidget>();
  w.SetName("W");
  w.Parent = &form;
  w.Caption = caption;

  const std::string written = WriteComponent(form);
  EXPECT_NE(written.find("#233 +\n"), std::string::npos) << written;
  // The output may contain the character as a code but none of its raw bytes.
  EXPECT_EQ(written.find_first_of("\x80\xA9\xC3"), std::string::npos) << written;
  TTestForm copy(nullptr);
  ReadComponent(written, copy);
  EXPECT_EQ(dynamic_cast<TWidget&>(*copy.FindComponent("W")).Caption, caption);
}

struct MalformedCase {
  const char* text;
  const char* message;
};

class MalformedDescription : public ::testing::TestWithParam<MalformedCase> {};

// The form starts with a name and one owned widget, so the test can tell that a failed read
// removes what it built and leaves what was there before.
TEST_P(MalformedDescription, RaisesAnErrorNamingTheLineAndLeavesNothingBuilt) {
  RegisterTestClasses();
  TTestForm form(nullptr);
  form.SetName("Before");
  auto& keep = form.Create<TWidget>();
  keep.SetName("Kept");
  // Counted after the form and Kept exist. An equal count later means that widgets built before
  // the error were destroyed again.
  const int live = gLiveWidgets;
  try {
    ReadComponent(GetParam().text, form);
    FAIL() << "read without error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), GetParam().message);
  }
  EXPECT_EQ(gLiveWidgets, live);
  ASSERT_EQ(form.ComponentCount(), 1);
  EXPECT_EQ(form.Components(0), &keep);
  EXPECT_EQ(form.Name(), "Before");
  EXPECT_FALSE(form.ComponentState().Contains(csLoading));
}

const MalformedCase kMalformed[] = {
    {"object F: TTestForm\n  object A: TWidget\n  end\n  object B: TNoSuch\n  end\nend",
     "Line 4: unknown class TNoSuch"},
    {"object F: TWidget\nend", "Line 1: expected class TTestForm but found TWidget"},
    {"object F: TTestForm\n  object A: TWidget\n    Colour = clRed\n  end\nend",
     "Line 3: property Colour does not exist"},
    {"object F: TTestForm\n  object A: TWidget\n    Font.Size2 = 3\n  end\nend",
     "Line 3: property Font.Size2 does not exist"},
    {"object F: TTestForm\n  Count.Name = 3\nend", "Line 2: property Count.Name does not exist"},
    {"object F: TTestForm\n  Count = 'x'\nend",
     "Line 2: expected integer for Count but found a string"},
    {"object F: TTestForm\n  Count = 1.5\nend", "Line 2: expected integer but found '1.5'"},
    {"object F: TTestForm\n  Color = clNoSuch\nend",
     "Line 2: expected integer or constant name for Color but found 'clNoSuch'"},
    {"object F: TTestForm\n  Shape = shOval\nend",
     "Line 2: expected one of shCircle, shSquare, shTriangle for Shape but found 'shOval'"},
    {"object F: TTestForm\n  Visible = 1\nend",
     "Line 2: expected one of False, True for Visible but found '1'"},
    {"object F: TTestForm\n  Options = [woBold, woOdd]\nend",
     "Line 2: expected one of woBold, woWide, woTall in Options but found 'woOdd'"},
    {"object F: TTestForm\n  Caption = 'open\nend", "Line 2: unterminated string"},
    {"object F: TTestForm\n  Caption = 'a' +\nend", "Line 3: expected string but found 'end'"},
    {"object F: TTestForm\n  Caption = #1114112\nend",
     "Line 2: expected a character code 0 to 1114111 but found '#1114112'"},
    {"object F: TTestForm\n  Font = 3\nend",
     "Line 2: property Font is an object; set its properties as Font.<name>"},
    {"object F: TTestForm\n  Gadgets = <\n    item\n      Size = 2\n    end\n    item\n",
     "Line 7: expected 'end' but found end of file"},
    {"object F: TTestForm\n  Gadgets = <\n    Size = 2\n  >\nend",
     "Line 3: expected 'item' or '>' but found 'Size'"},
    {"object F: TTestForm\n  object A: TWidget\n    Count = 1\n",
     "Line 4: expected 'end' but found end of file"},
    {"object F: TTestForm\n  object A: TWidget\n    Count 1\n  end\nend",
     "Line 3: expected '=' but found '1'"},
    {"object F: TTestForm\n  object A TWidget\n  end\nend",
     "Line 2: expected ':' but found 'TWidget'"},
    {"object F: TTestForm\nend\nobject G: TTestForm\nend",
     "Line 3: expected end of file but found 'object'"},
    {"", "Line 1: expected 'object' but found end of file"},
    {"object F: TTestForm\n  Count = (1 2)\nend", "Line 2: expected property value but found '('"},
    {"object F: TTestForm\n  object A: TWidget\n  end\n  object a: TWidget\n  end\nend",
     "Line 4: A component named a already exists"},
    {"object F: TTestForm\n  object Kept: TWidget\n  end\nend",
     "Line 2: A component named Kept already exists"},
    {"object F: TTestForm\n  object A: TWidget\n    Buddy = Nobody\n  end\nend",
     "Line 3: component Nobody does not exist"},
    {"object F: TTestForm\n  object A: TWidget\n    Buddy = 'A'\n  end\nend",
     "Line 3: expected component name for Buddy but found a string"},
    {"object F: TTestForm\n  OnClick = NoSuchMethod\nend",
     "Line 2: method NoSuchMethod does not exist"},
    {"object F: TTestForm\n  OnClick = CountChanged\nend",
     "Line 2: method CountChanged does not fit event OnClick"},
    {"object F: TTestForm\n  object A: TFont\n  end\nend",
     "Line 2: class TFont is not a component"},
    {"object F: TTestForm\n  Caption = 'x'\n  object 1A: TWidget\n  end\nend",
     "Line 3: expected component name but found '1A'"},
    {"object F: TTestForm\n  Caption = 'x' ~\nend", "Line 2: expected 'end' but found '~'"},
    {"object TTestForm\n  object TWidget TWidget\n  end\nend",
     "Line 2: expected ':' but found 'TWidget'"},
};

INSTANTIATE_TEST_SUITE_P(Streaming, MalformedDescription, ::testing::ValuesIn(kMalformed));

TEST(Streaming, NestingBeyondTheLimitIsAnError) {
  RegisterTestClasses();
  std::string text = "object F: TTestForm\n";
  for (int i = 0; i < kMaxFormNesting; ++i) text += "object W" + std::to_string(i) + ": TWidget\n";
  TTestForm form(nullptr);
  try {
    ReadComponent(text, form);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(),
              "Line " + std::to_string(kMaxFormNesting + 1) + ": objects nested too deeply");
  }
}

TEST(Streaming, ReadNewComponentBuildsTheRootFromItsClass) {
  RegisterTestClasses();
  std::unique_ptr<TComponent> root =
      ReadNewComponent("object Made: TTestForm\n  object A: TWidget\n  end\nend");
  ASSERT_NE(dynamic_cast<TTestForm*>(root.get()), nullptr);
  EXPECT_EQ(root->Name(), "Made");
  EXPECT_EQ(root->ComponentCount(), 1);
  // The first root is still alive and included in this count, so the failed call below has to
  // return to the same number.
  const int live = gLiveWidgets;
  EXPECT_THROW(
      ReadNewComponent("object Made: TTestForm\n  object A: TWidget\n  end\n  Count = x\nend"),
      EReadError);
  EXPECT_EQ(gLiveWidgets, live);
  // TGadget is registered but is a collection item, so it cannot serve as a root component.
  EXPECT_THROW(ReadNewComponent("object X: TGadget\nend"), EReadError);
}

// Damaged copies of a valid description either read or raise EReadError,
// and a failed read leaves no component behind.
TEST(Streaming, DamagedDescriptionsReadOrFailCleanly) {
  RegisterTestClasses();
  const std::string valid = kEveryKind;
  // The fixed seed repeats the same damage on each run. Taking remainders of the raw mt19937
  // output avoids the library's distributions, whose results may differ between implementations.
  std::mt19937 random(20240601);
  const std::string alphabet =
      "'#+=<>[]:,.$-0123456789 \n\r\tabcdefghijklmnopqrstuvwxyzobjectenditem";
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(random() % 3);
    // Stops once the text is empty, as a remainder by zero is undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      // Cuts the text off, replaces one character, removes up to 8, or inserts one byte of
      // arbitrary value.
      switch (random() % 4) {
        case 0:
          text.resize(at);
          break;
        case 1:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 2:
          text.erase(at, 1 + random() % 8);
          break;
        default:
          text.insert(at, 1, static_cast<char>(random() % 256));
      }
    }
    TTestForm form(nullptr);
    // Taken after the form is constructed, so that the form itself does not count as a leftover.
    const int live = gLiveWidgets;
    try {
      ReadComponent(text, form);
    } catch (const EReadError&) {
      ++failures;
      EXPECT_EQ(form.ComponentCount(), 0) << text;
      EXPECT_EQ(gLiveWidgets, live) << text;
    }
  }
  // Guards against damage too mild to reach the error paths: over a third of the 3000 rounds must
  // fail.
  EXPECT_GT(failures, 1000);
}

}  // namespace
}  // namespace glimra
