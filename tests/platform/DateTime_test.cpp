/*
 * Checks the conversion between calendar parts and day-number doubles, the clock read through a
 * replaceable source, and the pattern language that turns such a double into text. The whole part
 * of a value picks the day, counted from 1899-12-30, and the size of the fraction gives the time
 * of day. The formatting tests mostly build a value with At, take names and separators from
 * Settings, and compare the result for tables of patterns. The clock source outlives a single
 * call, so the test that replaces it also puts the default back.
 */
#include "glimra/platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glimra/platform/SysUtils.h"

namespace glimra {
namespace {

// The plain sum holds only from the epoch on. For 1899-12-29 06:00 it would give -1 + 0.25 =
// -0.75, which reads as 18:00 on 1899-12-30, because a negative value carries its time as a
// distance from zero.
TDateTime At(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

struct DateCase {
  WORD Year, Month, Day;
  double Serial;
  int Weekday;  // 1 is Sunday
};

TEST(DateTime, DatesEncodeToDayNumbersAndBack) {
  const DateCase cases[] = {
      {1899, 12, 30, 0, 7},       {1899, 12, 29, -1, 6},    {1900, 1, 1, 2, 2},
      {2000, 2, 29, 36585, 3},    {2001, 3, 7, 36957, 4},   {1, 1, 1, -693593, 2},
      {9999, 12, 31, 2958465, 6}, {1600, 3, 1, -109511, 4},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << "-" << c.Day);
    // Whole day numbers are exact in a double, so plain equality is enough here.
    EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Serial);
    WORD y = 0, m = 0, d = 0;
    // The time of day moves away from zero on either side of the epoch.
    DecodeDate(c.Serial < 0 ? c.Serial - 0.75 : c.Serial + 0.75, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
    EXPECT_EQ(DayOfWeek(c.Serial), c.Weekday);
  }
}

TEST(DateTime, InvalidPartsRaiseConvertErrors) {
  const WORD dates[][3] = {{2001, 2, 29}, {1900, 2, 29}, {0, 1, 1},     {10000, 1, 1},
                           {2001, 13, 1}, {2001, 0, 1},  {2001, 4, 31}, {2001, 1, 0}};
  for (const auto& d : dates) EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError);
  const WORD times[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& t : times) EXPECT_THROW(EncodeTime(t[0], t[1], t[2], t[3]), EConvertError);

  // The finite neighbours lie one day outside the range on either side: 2958465 is 9999-12-31 and
  // -693593 is 0001-01-01.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), 2958466.0, -693594.0,
                        1e300};
  for (const double value : bad) {
    WORD a, b, c, d;
    EXPECT_THROW(DecodeDate(value, a, b, c), EConvertError) << value;
    EXPECT_THROW(DecodeTime(value, a, b, c, d), EConvertError) << value;
  }
}

TEST(DateTime, TimeOfDayDecodesToTheNearestMillisecond) {
  WORD h, m, s, ms;
  DecodeTime(EncodeTime(13, 5, 9, 42), h, m, s, ms);
  EXPECT_EQ((std::array<WORD, 4>{h, m, s, ms}), (std::array<WORD, 4>{13, 5, 9, 42}));

  // Just short of midnight rounds into the next day.
  const TDateTime almost = 36957.0 + (86'399'999.6 / 86'400'000.0);
  // 86,399,999.6 ms rounds to 86,400,000, a full day, so the time wraps to zero. DecodeDate has to
  // carry the same rounding into the date, turning 7 March into the 8th, or the pair would name a
  // midnight one day early.
  DecodeTime(almost, h, m, s, ms);
  EXPECT_EQ((std::array<WORD, 4>{h, m, s, ms}), (std::array<WORD, 4>{0, 0, 0, 0}));
  WORD y, mo, d;
  DecodeDate(almost, y, mo, d);
  EXPECT_EQ(d, 8);

  // Before the epoch the fraction still counts forward into the day.
  DecodeTime(-1.25, h, m, s, ms);
  // The 0.25 is six hours after the midnight at -1, not six hours before it.
  EXPECT_EQ(h, 6);
  DecodeDate(-1.25, y, mo, d);
  EXPECT_EQ((std::array<WORD, 3>{y, mo, d}), (std::array<WORD, 3>{1899, 12, 29}));
}

TEST(DateTime, ClockReadsThroughTheReplaceableSource) {
  // The fields not set below have to start at zero for the result to be exactly -1.25.
  SYSTEMTIME pinned;
  pinned.wYear = 1899;
  pinned.wMonth = 12;
  pinned.wDay = 29;
  pinned.wHour = 6;
  // The lambda holds a reference, so the new value given to pinned below is seen without
  // installing another source. It also means the source must be dropped before pinned goes out of
  // scope.
  SetLocalTimeSource([&] { return pinned; });
  EXPECT_EQ(Now(), -1.25);
  pinned = SYSTEMTIME{2001, 3, 3, 7, 13, 5, 9, 42};
  EXPECT_EQ(Now(), At(2001, 3, 7, 13, 5, 9, 42));

  SetLocalTimeSource({});
  SYSTEMTIME real;
  GetLocalTime(&real);
  const TDateTime date = EncodeDate(real.wYear, real.wMonth, real.wDay);
  // SYSTEMTIME counts Sunday as 0, DayOfWeek counts it as 1.
  EXPECT_EQ(real.wDayOfWeek, DayOfWeek(date) - 1);
  EXPECT_LT(real.wHour, 24);
  EXPECT_LT(real.wMilliseconds, 1000);
  EXPECT_NO_THROW(EncodeTime(real.wHour, real.wMinute, real.wSecond, real.wMilliseconds));
}

// English names and the class library's usual patterns; separators as given.
TFormatSettings Settings(char date = '/', char time = ':') {
  TFormatSettings s;
  s.DateSeparator = date;
  s.TimeSeparator = time;
  return s;
}

struct FormatCase {
  const char* Pattern;
  const char* Expected;
};

TEST(FormatDateTime, TokensOfAnAfternoon) {
  const TDateTime value = At(2001, 3, 7, 13, 5, 9, 42);
  // Runs longer than a token's widest form fall back to that form, so hhh prints like hh and zzzz
  // like zzz. An empty pattern acts as "c", the short date followed by the long time.
  const FormatCase cases[] = {
      {"hh:mm:ss", "13:05:09"},
      {"mm/dd/yyyy", "03/07/2001"},
      {"h:m:s", "13:5:9"},
      {"HH:MM", "13:05"},
      {"hh mm", "13 05"},        // no letter between: still minutes
      {"hh x mm", "13 x 03"},    // a letter between: the month
      {"hh:mm:mm", "13:05:03"},  // only the first m run follows the hour
      {"hh'h'mm", "13h05"},
      {"hhh nnn sss", "13 05 09"},
      {"z zz zzz zzzz", "42 42 042 042"},
      {"d dd ddd dddd", "7 07 Wed Wednesday"},
      {"m mm mmm mmmm mmmmm", "3 03 Mar March March"},
      {"y yy yyy yyyy", "01 01 2001 2001"},
      {"aaa aaaa", "Wed Wednesday"},
      {"ddddd", "3/7/2001"},
      {"dddddd", "Wednesday, March 7, 2001"},
      {"t", "1:05 PM"},
      {"tt", "1:05:09 PM"},
      {"c", "3/7/2001 1:05:09 PM"},
      {"", "3/7/2001 1:05:09 PM"},
      {"'hh:mm' \"d/m\" hh", "hh:mm d/m 13"},
      {"'unterminated", "unterminated"},
      {"[#]-,.;", "[#]-,.;"},
      {"Q", "Q"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatDateTime(c.Pattern, value, Settings()), c.Expected) << c.Pattern;
}

TEST(FormatDateTime, AmPmMarkersPutTheHourOnATwelveHourClock) {
  struct Case {
    WORD Hour, Min;
    const char* Pattern;
    const char* Expected;
  };
  // The twelve-hour clock turns 13 into 1 and both 0 and 12 into 12. A slash marker prints its
  // matching half in the pattern's own letter case, while ampm takes its text from the settings. A
  // quoted marker is plain text and leaves the hour alone.
  const Case cases[] = {
      {13, 5, "hh:nn am/pm", "01:05 pm"},
      {13, 5, "h:nn AM/PM", "1:05 PM"},
      {13, 5, "h:nn Am/pM", "1:05 pM"},
      {9, 5, "h:nn Am/pM", "9:05 Am"},
      {13, 5, "h a/p", "1 p"},
      {0, 30, "h:nn A/P", "12:30 A"},
      {12, 0, "h ampm", "12 PM"},
      {0, 0, "hh ampm", "12 AM"},
      {13, 5, "ampm h", "PM 1"},
      {13, 5, "h 'am/pm'", "13 am/pm"},
      {13, 5, "h h am/pm", "13 1 pm"},  // only the hour nearest the marker
      {13, 5, "ax h", "ax 13"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.Pattern, At(2001, 3, 7, c.Hour, c.Min), Settings()), c.Expected)
        << c.Pattern << " at " << c.Hour;
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  const TDateTime value = At(2001, 3, 7, 13, 5, 9);
  EXPECT_EQ(FormatDateTime("hh:mm:ss", value, Settings('-', '.')), "13.05.09");
  EXPECT_EQ(FormatDateTime("d/m/yy", value, Settings('-', '.')), "7-3-01");
  // A zero separator prints nothing at all, so the digits on both sides join up.
  EXPECT_EQ(FormatDateTime("d/m hh:nn", value, Settings('\0', '\0')), "73 1305");
}

TEST(FormatDateTime, MidnightFormatsAsADateAlone) {
  EXPECT_EQ(FormatDateTime("c", At(2001, 3, 7), Settings()), "3/7/2001");
  EXPECT_EQ(FormatDateTime("c", At(2001, 3, 7, 0, 0, 1), Settings()), "3/7/2001 12:00:01 AM");
}

TEST(FormatDateTime, PatternsThatNameThemselvesStop) {
  TFormatSettings s = Settings();
  // The inner ddddd would expand to this same pattern again without end. It yields nothing
  // instead, and only the brackets around it remain.
  s.ShortDateFormat = "<ddddd>";
  s.LongTimeFormat = "tt";
  EXPECT_EQ(FormatDateTime("ddddd", At(2001, 3, 7), s), "<>");
  EXPECT_EQ(FormatDateTime("tt", At(2001, 3, 7), s), "");
}

TEST(FormatDateTime, TheValueIsDecodedOnlyWhenATokenNeedsIt) {
  const double nan = std::nan("");
  EXPECT_EQ(FormatDateTime("'at' -", nan, Settings()), "at -");
  EXPECT_THROW(FormatDateTime("yyyy", nan, Settings()), EConvertError);
  EXPECT_THROW(FormatDateTime("hh", 3e6, Settings()), EConvertError);
}

}  // namespace
}  // namespace glimra
