#include "glimra/platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "glimra/platform/DateTime.h"

namespace glimra {
namespace {

TDateTime At(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

TEST(FormatSettingsFromLocale, PatternsAndSeparatorsFollowTheLocale) {
  const TFormatSettings us = FormatSettingsFromLocale(QLocale("en_US"));
  EXPECT_EQ(us.DateSeparator, '/');
  EXPECT_EQ(us.TimeSeparator, ':');
  EXPECT_EQ(us.ShortDateFormat, "m/d/yy");
  EXPECT_EQ(us.LongTimeFormat, "h:nn:ss ampm");  // the time zone is dropped
  EXPECT_EQ(FormatDateTime("c", At(2001, 3, 7, 13, 5, 9), us), "3/7/01 1:05:09 PM");

  const TFormatSettings de = FormatSettingsFromLocale(QLocale("de_DE"));
  EXPECT_EQ(de.DateSeparator, '.');
  EXPECT_EQ(de.ShortDateFormat, "dd/mm/yy");
  EXPECT_EQ(de.LongMonthNames[2], "M\xE4rz");
  EXPECT_EQ(de.LongDayNames[0], "Sonntag");
  EXPECT_EQ(FormatDateTime("c", At(2001, 3, 7, 13, 5, 9), de), "07.03.01 13:05:09");

  const TFormatSettings fi = FormatSettingsFromLocale(QLocale("fi_FI"));
  EXPECT_EQ(fi.TimeSeparator, '.');
  EXPECT_EQ(fi.ShortTimeFormat, "h:nn");

  // Direction marks around the separators are invisible and left out.
  EXPECT_EQ(FormatSettingsFromLocale(QLocale("ar_EG")).ShortDateFormat, "d/m/yyyy");
}

TEST(FormatSettingsFromLocale, QuotedLocaleTextStaysLiteral) {
  const TFormatSettings pt = FormatSettingsFromLocale(QLocale("pt_BR"));
  EXPECT_EQ(FormatDateTime("dddddd", At(2001, 3, 7), pt), "quarta-feira, 7 de mar\xE7o de 2001");
  const TFormatSettings es = FormatSettingsFromLocale(QLocale("es_ES"));
  EXPECT_EQ(es.LongTimeFormat, "h:nn:ss");
}

}  // namespace
}  // namespace glimra
