#include "glimra/platform/FormatSettings.h"

#include <QLocale>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "glimra/platform/CodePage.h"

namespace glimra {

namespace {

// Letters, and the characters that mean something to the formatter, go
// between double quotes; a double quote itself between single ones.
class TLiteralWriter {
 public:
  explicit TLiteralWriter(std::string& out) : Out(out) {}
  ~TLiteralWriter() { Flush(); }

  void Add(std::string_view text) {
    const char c = text.front();
    const bool special =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '/' || c == ':' || c == '\'';
    if (special) {
      Quoted += c;
      return;
    }
    Flush();
    Out += c == '"' ? std::string_view("'\"'") : text;
  }
  void Flush() {
    if (Quoted.empty()) return;
    Out += '"' + Quoted + '"';
    Quoted.clear();
  }

 private:
  std::string& Out;
  std::string Quoted;
};

// One character of a locale pattern in the code page (several bytes in
// UTF-8), or nothing for the invisible direction marks that some locales put
// around separators.
std::optional<std::string> AnsiChar(QChar c) {
  if (c.category() == QChar::Other_Format) return std::nullopt;
  std::string ansi = QStringToAnsi(QString(c));
  if (ansi.empty()) return std::nullopt;
  return ansi;
}

std::string PatternToken(QChar letter, qsizetype run) {
  const auto repeat = [](char c, qsizetype n) { return std::string(static_cast<size_t>(n), c); };
  switch (letter.unicode()) {
    case 'd':
      return repeat('d', std::min<qsizetype>(run, 4));
    case 'M':
      return repeat('m', std::min<qsizetype>(run, 4));
    case 'y':
      return run <= 2 ? "yy" : "yyyy";
    case 'h':
    case 'H':
      return run >= 2 ? "hh" : "h";
    case 'm':
      return run >= 2 ? "nn" : "n";
    case 's':
      return run >= 2 ? "ss" : "s";
    case 'z':
      return run >= 3 ? "zzz" : "z";
    case 'A':
    case 'a':
      return "ampm";
    case 't':  // the time zone has no counterpart here
      return "";
  }
  return {};
}

bool IsPatternLetter(QChar c) {
  return QStringLiteral("dMyhHmszAat").contains(c);
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Qt's quoted text from the quote at start; two quotes in a row, inside or
// outside, stand for one. Returns where the pattern goes on.
qsizetype TranslateQuoted(const QString& qt, qsizetype start, TLiteralWriter& literal) {
  if (start + 1 < qt.size() && qt[start + 1] == u'\'') {
    literal.Add("'");
    return start + 2;
  }
  qsizetype i = start + 1;
  while (i < qt.size()) {
    if (qt[i] == u'\'') {
      if (i + 1 < qt.size() && qt[i + 1] == u'\'') {
        literal.Add("'");
        i += 2;
        continue;
      }
      return i + 1;
    }
    if (const auto a = AnsiChar(qt[i])) literal.Add(*a);
    ++i;
  }
  return i;
}

// Turns one of Qt's date or time patterns into the formatter's language, with
// the locale's separator written as separatorToken.
std::string TranslatePattern(const QString& qt, QChar separator, char separatorToken) {
  std::string out;
  {
    TLiteralWriter literal(out);
    for (qsizetype i = 0; i < qt.size();) {
      const QChar c = qt[i];
      if (c == u'\'') {
        i = TranslateQuoted(qt, i, literal);
      } else if (IsPatternLetter(c)) {
        qsizetype run = 1;
        while (i + run < qt.size() && qt[i + run] == c) ++run;
        const bool withP = (c == u'A' || c == u'a') && i + run < qt.size() &&
                           (qt[i + run] == u'P' || qt[i + run] == u'p');
        literal.Flush();
        out += PatternToken(c, run);
        i += run + (withP ? 1 : 0);
        // A dropped time zone takes the brackets some locales put around it.
        if (c == u't' && out.ends_with('(') && i < qt.size() && qt[i] == u')') {
          out.pop_back();
          ++i;
        }
      } else {
        if (c == separator) {
          literal.Flush();
          out += separatorToken;
        } else if (const auto a = AnsiChar(c)) {
          literal.Add(*a);
        }
        ++i;
      }
    }
  }
  return Trimmed(out);
}

// The first visible character between the fields of a pattern that is not a
// blank, or the fallback when the pattern has none.
char SeparatorOf(const QString& qt, char fallback) {
  bool quoted = false;
  for (const QChar c : qt) {
    if (c == u'\'') quoted = !quoted;
    if (quoted || c == u'\'' || c.isLetterOrNumber() || c.isSpace()) continue;
    // A separator is one byte, so a character of several is no separator.
    const auto a = AnsiChar(c);
    if (a && a->size() == 1 && (*a != "?" || c == u'?')) return a->front();
  }
  return fallback;
}

QChar SeparatorChar(char separator) {
  return AnsiToQString(std::string_view(&separator, 1))[0];
}

}  // namespace

TFormatSettings FormatSettingsFromLocale(const QLocale& locale) {
  TFormatSettings s;
  s.DateSeparator = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), '/');
  s.TimeSeparator = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), ':');
  const QChar date = SeparatorChar(s.DateSeparator), time = SeparatorChar(s.TimeSeparator);
  s.ShortDateFormat = TranslatePattern(locale.dateFormat(QLocale::ShortFormat), date, '/');
  s.LongDateFormat = TranslatePattern(locale.dateFormat(QLocale::LongFormat), date, '/');
  s.ShortTimeFormat = TranslatePattern(locale.timeFormat(QLocale::ShortFormat), time, ':');
  s.LongTimeFormat = TranslatePattern(locale.timeFormat(QLocale::LongFormat), time, ':');
  for (int m = 1; m <= 12; ++m) {
    s.ShortMonthNames[m - 1] = QStringToAnsi(locale.monthName(m, QLocale::ShortFormat));
    s.LongMonthNames[m - 1] = QStringToAnsi(locale.monthName(m, QLocale::LongFormat));
  }
  for (int d = 0; d < 7; ++d) {
    const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday, Sunday is 7
    s.ShortDayNames[d] = QStringToAnsi(locale.dayName(qtDay, QLocale::ShortFormat));
    s.LongDayNames[d] = QStringToAnsi(locale.dayName(qtDay, QLocale::LongFormat));
  }
  s.TimeAMString = QStringToAnsi(locale.amText());
  s.TimePMString = QStringToAnsi(locale.pmText());
  return s;
}

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings = FormatSettingsFromLocale(QLocale::system());
  return settings;
}

}  // namespace glimra
