#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"
#include "glimra/platform/FormatSettings.h"

namespace glimra {

using WORD = std::uint16_t;

// Days since 30 December 1899, plus the elapsed fraction of the day. Before
// that date the whole part counts back while the fraction still counts
// forward into the day: -1.25 is 29 December 1899, 06:00.
using TDateTime = double;

// The local wall clock as the system hands it out; wDayOfWeek 0 is Sunday.
struct GLIMRA_EXPORT SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDayOfWeek = 0;
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

GLIMRA_EXPORT void GetLocalTime(SYSTEMTIME* time);
// Tests pin the clock through this; an empty function restores the real one.
using TLocalTimeSource = std::function<SYSTEMTIME()>;
GLIMRA_EXPORT void SetLocalTimeSource(TLocalTimeSource source);

GLIMRA_EXPORT TDateTime Now();
GLIMRA_EXPORT TDateTime SystemTimeToDateTime(const SYSTEMTIME& time);

// Dates run from 1 January 1 to 31 December 9999 of the proleptic Gregorian
// calendar. Anything else raises EConvertError.
GLIMRA_EXPORT TDateTime EncodeDate(WORD Year, WORD Month, WORD Day);
GLIMRA_EXPORT TDateTime EncodeTime(WORD Hour, WORD Min, WORD Sec, WORD MSec);
// Values are rounded to the millisecond first, so 23:59:59.9996 is the next
// day's midnight.
GLIMRA_EXPORT void DecodeDate(TDateTime Value, WORD& Year, WORD& Month, WORD& Day);
GLIMRA_EXPORT void DecodeTime(TDateTime Value, WORD& Hour, WORD& Min, WORD& Sec, WORD& MSec);
// 1 is Sunday, 7 is Saturday.
GLIMRA_EXPORT int DayOfWeek(TDateTime Value);

// Pattern letters are case-insensitive; a run of one letter is one token:
//   c            short date, then long time unless the time is exactly midnight
//   d dd         day of the month, without and with a leading zero
//   ddd dddd     short and long day name
//   ddddd        short date pattern; dddddd and longer the long date pattern
//   m mm         month number, or minutes directly after an hour token
//   mmm mmmm     short and long month name
//   yy yyyy      two-digit and four-digit year
//   h hh         hour; on the 12-hour clock when an am/pm token follows
//                before the next hour token, or one came before it
//   n nn         minutes; s ss seconds; z zzz milliseconds
//   t tt         short and long time pattern
//   am/pm a/p    the pattern's own letters for before and after noon
//   ampm         the locale's before-noon and after-noon strings
//   aaa aaaa     short and long day name
//   / :          the date and time separators
//   '...' "..."  literal text; everything else is copied as it stands
// An empty pattern formats as "c", as the class library does.
GLIMRA_EXPORT std::string FormatDateTime(std::string_view Format, TDateTime Value);
GLIMRA_EXPORT std::string FormatDateTime(std::string_view Format, TDateTime Value,
                                         const TFormatSettings& Settings);

}  // namespace glimra
