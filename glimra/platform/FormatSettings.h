#pragma once

#include <array>
#include <string>

#include "glimra/glimra_export.h"

class QLocale;

namespace glimra {

// What the formatter takes from the locale. The date and time patterns use
// the formatter's own language, with "/" and ":" standing for the separators.
// Names are indexed from 0: January and Sunday first.
struct GLIMRA_EXPORT TFormatSettings {
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn ampm";
  std::string LongTimeFormat = "h:nn:ss ampm";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
};

GLIMRA_EXPORT TFormatSettings FormatSettingsFromLocale(const QLocale& locale);
// Read from QLocale::system() on first use and kept for the process.
GLIMRA_EXPORT const TFormatSettings& FormatSettings();

}  // namespace glimra
