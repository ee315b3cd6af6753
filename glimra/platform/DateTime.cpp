/*
 * Turns wall-clock readings and calendar fields into day-count doubles, takes such values apart
 * again, and writes them out by a pattern. The decoders and DayOfWeek go through ToStamp, which
 * rounds to whole milliseconds and checks the range, so they agree on the day a value belongs to.
 * FormatDateTime hands its pattern to a TDateTimeWriter, which reads it token by token, decodes
 * date and time on first need and follows locale patterns one level down. A replaceable clock
 * function, kept in one static, is the shared state behind GetLocalTime and Now.
 */
#include "glimra/platform/DateTime.h"

#include <QDateTime>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "glimra/platform/CodePage.h"
#include "glimra/platform/SysUtils.h"

namespace glimra {

namespace {

constexpr std::int64_t kMSecsPerDay = 86'400'000;
// Day numbers of 1 January 1 and 31 December 9999 counted from 30 December 1899.
constexpr std::int64_t kFirstDay = -693'593;
constexpr std::int64_t kLastDay = 2'958'465;
// 30 December 1899 counted from 1 January 1970.
constexpr std::int64_t kUnixEpochOffset = -25'569;

// A value split into its day and the milliseconds into that day.
struct TStamp {
  std::int64_t Day = 0;
  std::int64_t MSec = 0;
};

std::string ValueText(TDateTime value) {
  return QStringToAnsi(QString::number(value, 'g', 17));
}

TStamp ToStamp(TDateTime value) {
  // The margin keeps the product below 2^53 and lets the day check below
  // decide the exact edges.
  if (!std::isfinite(value) || std::fabs(value) > 3'000'000.0)
    throw EConvertError(FormatMessage("'%s' is not a valid date and time", {ValueText(value)}));
  // Rounding comes first, so both parts follow from the same whole number. Division truncates
  // toward zero and the remainder is taken from the absolute value, which matches the sign rule of
  // TDateTime: -1.25 gives -108,000,000 ms, so Day is -1 and MSec is 21,600,000, or 06:00.
  const std::int64_t msecs = std::llround(value * static_cast<double>(kMSecsPerDay));
  const TStamp stamp{msecs / kMSecsPerDay, std::llabs(msecs) % kMSecsPerDay};
  // Checked after rounding, because rounding can carry a value just under the end of 31 December
  // 9999 into day 2,958,466.
  if (stamp.Day < kFirstDay || stamp.Day > kLastDay)
    throw EConvertError(FormatMessage("'%s' is not a valid date and time", {ValueText(value)}));
  return stamp;
}

std::chrono::year_month_day CalendarDate(std::int64_t day) {
  return std::chrono::year_month_day{
      std::chrono::sys_days{std::chrono::days{day + kUnixEpochOffset}}};
}

// Before 30 December 1899 the time of day still counts forward, so it is
// taken away from a negative day number.
TDateTime Compose(TDateTime date, TDateTime time) {
  // Day -1 at 06:00 becomes -1 - 0.25 = -1.25; adding would give -0.75, which ToStamp reads as day
  // 0 at 18:00.
  return date >= 0 ? date + time : date - time;
}

TLocalTimeSource& LocalTimeSource() {
  static TLocalTimeSource source;
  return source;
}

SYSTEMTIME RealLocalTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  SYSTEMTIME result;
  result.wYear = static_cast<WORD>(date.year());
  result.wMonth = static_cast<WORD>(date.month());
  // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others
  // alone.
  result.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7);
  result.wDay = static_cast<WORD>(date.day());
  result.wHour = static_cast<WORD>(time.hour());
  result.wMinute = static_cast<WORD>(time.minute());
  result.wSecond = static_cast<WORD>(time.second());
  result.wMilliseconds = static_cast<WORD>(time.msec());
  return result;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  *time = LocalTimeSource() ? LocalTimeSource()() : RealLocalTime();
}

void SetLocalTimeSource(TLocalTimeSource source) {
  LocalTimeSource() = std::move(source);
}

// wDayOfWeek is ignored. Fields the encoders refuse raise their EConvertError, so a clock source
// set for tests has to return a real date; a default SYSTEMTIME has year 0 and month 0 and is
// refused.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& time) {
  return Compose(EncodeDate(time.wYear, time.wMonth, time.wDay),
                 EncodeTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds));
}

TDateTime Now() {
  SYSTEMTIME time;
  GetLocalTime(&time);
  return SystemTimeToDateTime(time);
}

TDateTime EncodeDate(WORD Year, WORD Month, WORD Day) {
  const std::chrono::year_month_day date{std::chrono::year{Year}, std::chrono::month{Month},
                                         std::chrono::day{Day}};
  // ok() turns down days the month lacks, such as 29 February 1900, and has to pass before
  // sys_days converts the date.
  if (Year < 1 || Year > 9999 || !date.ok()) throw EConvertError("Invalid argument to date encode");
  const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count();
  return static_cast<TDateTime>(days - kUnixEpochOffset);
}

TDateTime EncodeTime(WORD Hour, WORD Min, WORD Sec, WORD MSec) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000)
    throw EConvertError("Invalid argument to time encode");
  const std::int64_t msecs = ((Hour * 60 + Min) * 60 + Sec) * std::int64_t{1000} + MSec;
  // The result stays below 1: 06:00 is 21,600,000 ms, and divided by 86,400,000 that gives 0.25.
  return static_cast<TDateTime>(msecs) / static_cast<TDateTime>(kMSecsPerDay);
}

void DecodeDate(TDateTime Value, WORD& Year, WORD& Month, WORD& Day) {
  const std::chrono::year_month_day date = CalendarDate(ToStamp(Value).Day);
  Year = static_cast<WORD>(static_cast<int>(date.year()));
  Month = static_cast<WORD>(static_cast<unsigned>(date.month()));
  Day = static_cast<WORD>(static_cast<unsigned>(date.day()));
}

void DecodeTime(TDateTime Value, WORD& Hour, WORD& Min, WORD& Sec, WORD& MSec) {
  // MSec carries no sign, so the divisions give forward-counting fields for negative values too:
  // 64,805,007 ms is 18:00:05.007.
  const std::int64_t msecs = ToStamp(Value).MSec;
  Hour = static_cast<WORD>(msecs / 3'600'000);
  Min = static_cast<WORD>(msecs / 60'000 % 60);
  Sec = static_cast<WORD>(msecs / 1000 % 60);
  MSec = static_cast<WORD>(msecs % 1000);
}

// Day kFirstDay gives 1 % 7 + 1 = 2, Monday, and day 0 gives 693,594 % 7 + 1 = 7, Saturday.
// ToStamp admits no day before kFirstDay, so the remainder is never negative.
int DayOfWeek(TDateTime Value) {
  // 1 January 1 was a Monday.
  return static_cast<int>((ToStamp(Value).Day - kFirstDay + 1) % 7) + 1;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // A true result also promises that text is at least as long as prefix, which AppendMarker relies
  // on when it indexes and cuts the pattern.
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (UpCase(text[i]) != UpCase(prefix[i])) return false;
  return true;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One formatting run. The value is decoded only when a token needs it, so
// that a pattern of literal text formats any value.
class TDateTimeWriter {
 public:
  TDateTimeWriter(TDateTime value, const TFormatSettings& settings)
      : Value(value), Settings(settings) {}

  // Locale patterns may contain tokens that name patterns again; nesting
  // stops one level below the caller's pattern.
  void Append(std::string_view format, int depth) {
    if (depth >= 2) return;
    // A nested pattern gets its own run, so its last token and its 12-hour clock do not leak into
    // the pattern that named it.
    TRun run{format, depth};
    while (run.Pos < format.size()) Step(run);
  }

  std::string Result;

 private:
  struct TRun {
    std::string_view Format;
    int Depth = 0;
    size_t Pos = 0;
    char LastToken = ' ';
    bool Use12HourClock = false;
  };

  void Step(TRun& run) {
    const char starter = run.Format[run.Pos++];
    char token = UpCase(starter);
    if (IsLetter(token)) {
      // An M means minutes when the last letter token was an hour; separators in between do not
      // count, as they leave LastToken alone. In "hh:mm mm" the first pair is minutes and,
      // LastToken now being N, the second pair is the month.
      if (token == 'M' && run.LastToken == 'H') token = 'N';
      run.LastToken = token;
    }
    switch (token) {
      case 'Y': {
        const int count = Count(run, starter);
        AppendNumber(count <= 2 ? Year() % 100 : Year(), count <= 2 ? 2 : 4);
        break;
      }
      case 'M':
        AppendMonth(Count(run, starter));
        break;
      case 'D':
        AppendDay(run, Count(run, starter));
        break;
      case 'H':
        AppendHour(run, Count(run, starter));
        break;
      case 'N':
        AppendNumber(Time().Min, std::min(Count(run, starter), 2));
        break;
      case 'S':
        AppendNumber(Time().Sec, std::min(Count(run, starter), 2));
        break;
      case 'Z':
        AppendNumber(Time().MSec, std::min(Count(run, starter), 3));
        break;
      case 'T':
        Append(Count(run, starter) == 1 ? Settings.ShortTimeFormat : Settings.LongTimeFormat,
               run.Depth + 1);
        break;
      case 'A':
        AppendMarker(run, starter);
        break;
      case 'C':
        // The length does not matter, but the run must be consumed, or "cc" would print the date
        // twice.
        Count(run, starter);
        AppendDateAndTime(run.Depth);
        break;
      case '/':
        if (Settings.DateSeparator != '\0') Result += Settings.DateSeparator;
        break;
      case ':':
        if (Settings.TimeSeparator != '\0') Result += Settings.TimeSeparator;
        break;
      case '\'':
      case '"':
        AppendQuoted(run, starter);
        break;
      default:
        Result += starter;
    }
  }

  // The length of the run of starter that began just before Pos; consumes it.
  static int Count(TRun& run, char starter) {
    const size_t begin = run.Pos;
    while (run.Pos < run.Format.size() && run.Format[run.Pos] == starter) ++run.Pos;
    return static_cast<int>(run.Pos - begin) + 1;
  }

  void AppendNumber(int number, int digits) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < digits)
      text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    Result += text;
  }

  void AppendMonth(int count) {
    const int month = Date().Month;
    if (count <= 2)
      AppendNumber(month, count);
    else
      Result += (count == 3 ? Settings.ShortMonthNames : Settings.LongMonthNames)[month - 1];
  }

  void AppendDay(TRun& run, int count) {
    if (count <= 2)
      AppendNumber(Date().Day, count);
    else if (count == 3)
      Result += Settings.ShortDayNames[Weekday()];
    else if (count == 4)
      Result += Settings.LongDayNames[Weekday()];
    else
      Append(count == 5 ? Settings.ShortDateFormat : Settings.LongDateFormat, run.Depth + 1);
  }

  void AppendHour(TRun& run, int count) {
    // Count has moved Pos past this token, so the search does not stop at the token's own letters.
    // The flag stays set for later hours in the same pattern.
    if (MarkerFollows(run.Format.substr(run.Pos))) run.Use12HourClock = true;
    int hour = Time().Hour;
    // 0 becomes 12, 12 stays 12 and 13 becomes 1.
    if (run.Use12HourClock) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    AppendNumber(hour, std::min(count, 2));
  }

  // Whether an am/pm token comes before the next hour token, outside quotes.
  static bool MarkerFollows(std::string_view rest) {
    bool quoted = false;
    for (size_t i = 0; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c == '\'' || c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == 'H' || c == 'h') return false;
      if (c == 'A' || c == 'a') {
        const std::string_view at = rest.substr(i);
        return StartsWithNoCase(at, "AM/PM") || StartsWithNoCase(at, "A/P") ||
               StartsWithNoCase(at, "AMPM");
      }
    }
    return false;
  }

  void AppendMarker(TRun& run, char starter) {
    const std::string_view at = run.Format.substr(run.Pos - 1);
    // Step has already taken the starter, so one character less is left to skip.
    const auto consume = [&](size_t length) { run.Pos += length - 1; };
    if (StartsWithNoCase(at, "AM/PM")) {
      // Cut from the pattern itself, so its letter case survives: at 15:00 "Am/Pm" gives "Pm".
      Result += at.substr(Time().Hour >= 12 ? 3 : 0, 2);
      consume(5);
      run.Use12HourClock = true;
    } else if (StartsWithNoCase(at, "A/P")) {
      Result += at[Time().Hour >= 12 ? 2 : 0];
      consume(3);
      run.Use12HourClock = true;
    } else if (StartsWithNoCase(at, "AMPM")) {
      Result += Time().Hour < 12 ? Settings.TimeAMString : Settings.TimePMString;
      consume(4);
      run.Use12HourClock = true;
    } else if (StartsWithNoCase(at, "AAAA")) {
      // AAAA is tested before AAA, which is a prefix of it and would otherwise win.
      Result += Settings.LongDayNames[Weekday()];
      consume(4);
    } else if (StartsWithNoCase(at, "AAA")) {
      Result += Settings.ShortDayNames[Weekday()];
      consume(3);
    } else {
      Result += starter;
    }
  }

  // The class library leaves the time out at exactly midnight (milliseconds
  // aside), so a pure date formats as a date alone.
  void AppendDateAndTime(int depth) {
    Append(Settings.ShortDateFormat, depth + 1);
    const TTimeParts& time = Time();
    if (time.Hour == 0 && time.Min == 0 && time.Sec == 0) return;
    Result += ' ';
    Append(Settings.LongTimeFormat, depth + 1);
  }

  // An unterminated quote runs to the end of the pattern.
  void AppendQuoted(TRun& run, char quote) {
    const size_t close = run.Format.find(quote, run.Pos);
    const size_t end = close == std::string_view::npos ? run.Format.size() : close;
    Result += run.Format.substr(run.Pos, end - run.Pos);
    // Steps over the closing quote. A doubled quote is not an escape: 'it''s' gives its, while
    // "it's" keeps the apostrophe.
    run.Pos = end == run.Format.size() ? end : end + 1;
  }

  struct TDateParts {
    int Year = 0, Month = 0, Day = 0;
  };
  struct TTimeParts {
    int Hour = 0, Min = 0, Sec = 0, MSec = 0;
  };

  // Decodes on the first call and keeps the parts. A value out of range therefore raises
  // EConvertError from the first token that needs the date.
  const TDateParts& Date() {
    if (!DateParts) {
      WORD y, m, d;
      DecodeDate(Value, y, m, d);
      DateParts = TDateParts{y, m, d};
    }
    return *DateParts;
  }
  const TTimeParts& Time() {
    if (!TimeParts) {
      WORD h, n, s, z;
      DecodeTime(Value, h, n, s, z);
      TimeParts = TTimeParts{h, n, s, z};
    }
    return *TimeParts;
  }
  int Year() { return Date().Year; }
  // Turns 1 to 7 into an index from 0, with Sunday first, for the day name arrays.
  int Weekday() { return DayOfWeek(Value) - 1; }

  TDateTime Value;
  // Held by reference, and nested runs view its strings, so the settings must outlive the writer.
  const TFormatSettings& Settings;
  std::optional<TDateParts> DateParts;
  std::optional<TTimeParts> TimeParts;
};

}  // namespace

std::string FormatDateTime(std::string_view Format, TDateTime Value,
                           const TFormatSettings& Settings) {
  TDateTimeWriter writer(Value, Settings);
  // As in the class library, an empty pattern means "c".
  writer.Append(Format.empty() ? std::string_view("c") : Format, 0);
  return std::move(writer.Result);
}

std::string FormatDateTime(std::string_view Format, TDateTime Value) {
  return FormatDateTime(Format, Value, FormatSettings());
}

}  // namespace glimra
