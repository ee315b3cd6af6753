/*
 * Turns the text of a form description into a tree of TFormObject in one pass. TLexer cuts the
 * text into tokens, and TParser descends recursively with a single token of lookahead, each method
 * starting on the first token of its construct and leaving the current token just behind it. The
 * lexer already decodes strings, so the parser only joins their pieces. Every token and node keeps
 * its line, and any mistake ends the parse with an EReadError naming that line. Property names and
 * classes are not checked for existence here.
 */
#include "glimra/platform/FormParser.h"

#include <QString>
#include <string>
#include <utility>

#include "glimra/platform/Classes.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

enum class TTokenKind : std::uint8_t { End, Ident, Number, String, Symbol };

// A default token is the End token, which Next returns again on every call once the text is used
// up.
struct TToken {
  TTokenKind Kind = TTokenKind::End;
  std::int32_t Line = 1;
  std::string Text;  // identifier, number as written, decoded string, or the symbol
};

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWordChar(char c) {
  return IsLetter(c) || IsDigit(c);
}

constexpr std::int32_t kHighestUnicode = 0x10FFFF;

// The text of #nnn codes. In code page 1252 a code is a byte. In UTF-8 a code
// is a Unicode character, written as its UTF-8 bytes, and codes 0 to 127 are
// bytes as in every code page; a surrogate pair (two codes in a row, as a
// writer counting UTF-16 units makes them) is one character, and a surrogate
// on its own becomes U+FFFD.
class TCharCodes {
 public:
  explicit TCharCodes(std::string& Out) : out_(Out) {}
  TCharCodes(const TCharCodes&) = delete;
  TCharCodes& operator=(const TCharCodes&) = delete;

  void Add(char32_t Code) {
    // Flushing first keeps the order: a high surrogate still waiting becomes U+FFFD before this
    // byte is written.
    if (GetAnsiCodePage() != TCodePage::Utf8 || Code < 0x80) {
      Flush();
      out_ += static_cast<char>(static_cast<unsigned char>(Code));
      return;
    }
    // For example #55357#56832 is 0xD83D and 0xDE00, which together make the single character
    // U+1F600.
    if (high_ != 0 && Code >= 0xDC00 && Code <= 0xDFFF) {
      Append(QChar::surrogateToUcs4(static_cast<char16_t>(high_), static_cast<char16_t>(Code)));
      high_ = 0;
      return;
    }
    // Reached with a surrogate still waiting only when this code does not complete it, so two high
    // ones in a row turn the first into U+FFFD.
    Flush();
    if (Code >= 0xD800 && Code <= 0xDBFF)
      high_ = Code;
    else
      Append(Code >= 0xDC00 && Code <= 0xDFFF ? 0xFFFD : Code);
  }

  // A high surrogate that no low one followed.
  void Flush() {
    if (high_ != 0) Append(0xFFFD);
    high_ = 0;
  }

 private:
  void Append(char32_t Code) {
    const char32_t units[1] = {Code};
    out_ += QStringToAnsi(QString::fromUcs4(units, 1));
  }

  std::string& out_;
  char32_t high_ = 0;
};

[[noreturn]] void Fail(std::int32_t line, std::string_view what) {
  throw EReadError("Line " + IntToStr(line) + ": " + std::string(what));
}

class TLexer {
 public:
  explicit TLexer(std::string_view text) : text_(text) {}

  TToken Next() {
    SkipBlanks();
    TToken t;
    t.Line = line_;
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    if (IsLetter(c)) {
      t.Kind = TTokenKind::Ident;
      t.Text = Identifier();
    } else if (IsDigit(c) || c == '$' || c == '-' || c == '+') {
      // A sign counts as part of a number only if a digit or '$' follows directly. Otherwise it is
      // a symbol, which is how the '+' between two string pieces reaches the parser.
      if ((c == '-' || c == '+') && !StartsNumber(pos_ + 1)) return Symbol(t);
      t.Kind = TTokenKind::Number;
      t.Text = NumberText();
    } else if (c == '\'' || c == '#') {
      t.Kind = TTokenKind::String;
      t.Text = StringText();
    } else {
      return Symbol(t);
    }
    return t;
  }

 private:
  void SkipBlanks() {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // skipped as blanks.
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  bool StartsNumber(std::size_t at) const {
    return at < text_.size() && (IsDigit(text_[at]) || text_[at] == '$');
  }

  TToken Symbol(TToken t) {
    t.Kind = TTokenKind::Symbol;
    t.Text = std::string(1, text_[pos_++]);
    return t;
  }

  // A dot is taken in only when a letter follows, so "Font.Height" is one token. The parser relies
  // on this: it accepts dots in property names and refuses them in component and class names.
  std::string Identifier() {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      if (IsWordChar(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '.' && pos_ + 1 < text_.size() && IsLetter(text_[pos_ + 1])) {
        pos_ += 2;
      } else {
        break;
      }
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // Everything that belongs to the number as written, so that "1.5" or
  // "12px" is one bad number rather than a number and something else.
  std::string NumberText() {
    // Next has already checked the first character, which may be a sign or '$'. A later sign ends
    // the number, so "1-2" gives the two tokens "1" and "-2".
    const std::size_t start = pos_++;
    while (pos_ < text_.size() && (IsWordChar(text_[pos_]) || text_[pos_] == '.')) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string StringText() {
    std::string out;
    TCharCodes codes(out);
    // Pieces that touch form one token without '+': 'It'#39's' gives It's. A blank between them
    // ends the string.
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (text_[pos_] == '\'') {
        codes.Flush();
        QuotedPiece(out);
      } else {
        codes.Add(CharCode());
      }
    }
    codes.Flush();
    return out;
  }

  void QuotedPiece(std::string& out) {
    ++pos_;
    for (;;) {
      // Tested before each character, so a quoted piece cannot run on into the next line and
      // swallow the rest of the form.
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
        Fail(line_, "unterminated string");
      const char c = text_[pos_++];
      if (c != '\'') {
        // The quote just taken closes the piece unless another follows at once; 'a''b' gives a'b.
        out += c;
      } else if (pos_ < text_.size() && text_[pos_] == '\'') {
        out += '\'';
        ++pos_;
      } else {
        return;
      }
    }
  }

  // Takes in every word character after '#', so trailing letters spoil the code instead of
  // starting a new token. A code that does not convert becomes -1 and fails the range test
  // together with those that are too large: #$41 is 65, while #300 passes in UTF-8 but not in code
  // page 1252.
  char32_t CharCode() {
    const std::size_t start = ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '$') ++pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    const std::string code(text_.substr(start, pos_ - start));
    const std::int32_t value = code.empty() || code[0] == '-' ? -1 : TryStrToInt(code).value_or(-1);
    const std::int32_t highest = GetAnsiCodePage() == TCodePage::Utf8 ? kHighestUnicode : 255;
    if (value < 0 || value > highest)
      Fail(line_,
           "expected a character code 0 to " + IntToStr(highest) + " but found '#" + code + "'");
    return static_cast<char32_t>(value);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::int32_t line_ = 1;
};

class TParser {
 public:
  // Loads the first token, since the parsing methods look at token_ before they advance. Bad text
  // at the very start therefore raises from the constructor.
  explicit TParser(std::string_view text) : lexer_(text) { Advance(); }

  TFormObject Document() {
    TFormObject root = Object(0);
    if (token_.Kind != TTokenKind::End) Expected("end of file");
    return root;
  }

 private:
  void Advance() { token_ = lexer_.Next(); }

  bool IsKeyword(std::string_view word) const {
    return token_.Kind == TTokenKind::Ident && SameText(token_.Text, word);
  }
  bool IsSymbol(char c) const { return token_.Kind == TTokenKind::Symbol && token_.Text[0] == c; }

  std::string Found() const {
    switch (token_.Kind) {
      case TTokenKind::End:
        return "end of file";
      case TTokenKind::String:
        return "a string";
      default:
        return "'" + token_.Text + "'";
    }
  }

  [[noreturn]] void Expected(std::string_view what) const {
    Fail(token_.Line, "expected " + std::string(what) + " but found " + Found());
  }

  void ExpectSymbol(char c) {
    if (!IsSymbol(c)) Expected(std::string("'") + c + "'");
    Advance();
  }

  std::string ExpectName(std::string_view what) {
    if (token_.Kind != TTokenKind::Ident || token_.Text.find('.') != std::string::npos)
      Expected(what);
    std::string name = token_.Text;
    Advance();
    return name;
  }

  // The root has depth 0, so depth 63 is the last one allowed. The limit also bounds the
  // recursion, and with it the stack that a description can use.
  void CheckDepth(int depth) const {
    if (depth >= kMaxFormNesting) Fail(token_.Line, "objects nested too deeply");
  }

  // "Name: TClass", or for a component without a name "TClass" alone on its
  // line or, as older writers put it, ": TClass".
  void ObjectHeading(TFormObject& node) {
    if (!IsSymbol(':')) {
      const std::int32_t line = token_.Line;
      node.Name = ExpectName("component name");
      // The line decides between the two readings. In "object TPanel" with "Left = 1" on the next
      // line, the name just read is really the class. If the next token is on the same line, a
      // colon is required.
      if (!IsSymbol(':') && token_.Line != line) {
        node.ClassName = std::exchange(node.Name, std::string());
        return;
      }
    }
    ExpectSymbol(':');
    node.ClassName = ExpectName("class name");
  }

  TFormObject Object(int depth) {
    CheckDepth(depth);
    if (!IsKeyword("object")) Expected("'object'");
    TFormObject node;
    node.Line = token_.Line;
    Advance();
    ObjectHeading(node);
    for (;;) {
      // Keywords reach the parser as ordinary identifiers, so "end" and "object" have to be ruled
      // out before an identifier is taken as a property name. Properties and children may be mixed
      // in the text, but each kind is kept in its own list, in text order.
      if (IsKeyword("end")) {
        Advance();
        return node;
      }
      if (IsKeyword("object"))
        node.Children.push_back(Object(depth + 1));
      else if (token_.Kind == TTokenKind::Ident)
        node.Properties.push_back(Property(depth));
      else
        Expected("'end'");
    }
  }

  TFormProperty Property(int depth) {
    TFormProperty prop;
    prop.Line = token_.Line;
    // Both callers have made sure that this is an identifier. ExpectName is not used because it
    // would refuse a dotted name.
    prop.Name = token_.Text;
    Advance();
    ExpectSymbol('=');
    prop.Value = Value(depth);
    return prop;
  }

  TFormValue Value(int depth) {
    TFormValue value;
    value.Line = token_.Line;
    switch (token_.Kind) {
      case TTokenKind::Number:
        value.Kind = TFormValue::TKind::Integer;
        value.Integer = IntegerValue();
        break;
      case TTokenKind::Ident:
        value.Kind = TFormValue::TKind::Ident;
        value.Text = token_.Text;
        Advance();
        break;
      case TTokenKind::String:
        value.Kind = TFormValue::TKind::String;
        value.Text = StringValue();
        break;
      default:
        if (IsSymbol('['))
          SetValue(value);
        else if (IsSymbol('<'))
          CollectionValue(value, depth);
        else
          Expected("property value");
    }
    return value;
  }

  std::int32_t IntegerValue() {
    const std::optional<std::int32_t> number = TryStrToInt(token_.Text);
    // Fails before advancing, so that the message shows the number as it was written.
    if (!number) Expected("integer");
    Advance();
    return *number;
  }

  std::string StringValue() {
    std::string text = token_.Text;
    Advance();
    while (IsSymbol('+')) {
      Advance();
      if (token_.Kind != TTokenKind::String) Expected("string");
      text += token_.Text;
      Advance();
    }
    return text;
  }

  void SetValue(TFormValue& value) {
    value.Kind = TFormValue::TKind::Set;
    Advance();
    // The empty set is handled apart because the loop below wants a member first; for the same
    // reason "[a,]" is refused.
    if (IsSymbol(']')) {
      Advance();
      return;
    }
    for (;;) {
      value.Members.push_back(ExpectName("set member"));
      if (IsSymbol(']')) break;
      ExpectSymbol(',');
    }
    Advance();
  }

  void CollectionValue(TFormValue& value, int depth) {
    value.Kind = TFormValue::TKind::Collection;
    Advance();
    while (!IsSymbol('>')) {
      // An item counts as one level below the object or item that holds it, which also bounds
      // collections nested within items. An empty collection passes at any depth, as the check
      // runs only when something stands before '>'.
      CheckDepth(depth + 1);
      if (!IsKeyword("item")) Expected("'item' or '>'");
      TFormItem item;
      item.Line = token_.Line;
      Advance();
      while (!IsKeyword("end")) {
        // Also catches text that stops inside an item, since the End token is not an identifier.
        if (token_.Kind != TTokenKind::Ident) Expected("'end'");
        item.Properties.push_back(Property(depth + 1));
      }
      Advance();
      value.Items.push_back(std::move(item));
    }
    Advance();
  }

  TLexer lexer_;
  TToken token_;
};

}  // namespace

TFormObject ParseForm(std::string_view Text) {
  return TParser(Text).Document();
}

}  // namespace glimra
