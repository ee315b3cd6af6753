/*
 * Checks the format settings built from Qt locales, both as patterns and through the text
 * FormatDateTime makes of them. Format "c" gives the short date and the long time, "dddddd" the
 * long date. The expected strings follow Qt's locale data, so they depend on the Qt in use.
 */
#include "glimra/platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "glimra/platform/DateTime.h"
#include "support/CodePageScope.h"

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
  // The slash stands for DateSeparator, so this pattern prints 07.03.01 below.
  EXPECT_EQ(de.ShortDateFormat, "dd/mm/yy");
  // Month 2 is March, counted from zero, and day 0 is Sunday even where the week starts on Monday.
  EXPECT_EQ(de.LongMonthNames[2], "M\xC3\xA4rz");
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
  // The "de" between the parts must stay quoted, or its d would print as the day.
  EXPECT_EQ(FormatDateTime("dddddd", At(2001, 3, 7), pt),
            "quarta-feira, 7 de mar\xC3\xA7o de 2001");
  const TFormatSettings es = FormatSettingsFromLocale(QLocale("es_ES"));
  EXPECT_EQ(es.LongTimeFormat, "h:nn:ss");
}

TEST(FormatSettingsFromLocale, NamesAndLiteralsAreInTheCodePage) {
  // Literals of several bytes stay whole, and are never taken for a separator.
  const TFormatSettings ja = FormatSettingsFromLocale(QLocale("ja_JP"));
  // The literal is split because a digit right after \xB4 would be read as part of the escape.
  EXPECT_EQ(FormatDateTime("dddddd", At(2001, 3, 7), ja),
            "2001\xE5\xB9\xB4"
            "3\xE6\x9C\x88"
            "7\xE6\x97\xA5\xE6\xB0\xB4\xE6\x9B\x9C\xE6\x97\xA5");
  EXPECT_EQ(ja.DateSeparator, '/');

  // Set before the settings are built, since the names are converted then: the c with cedilla is
  // the single byte E7 here, but C3 A7 in UTF-8.
  const test::TCodePageScope cp1252(TCodePage::Windows1252);
  const TFormatSettings pt = FormatSettingsFromLocale(QLocale("pt_BR"));
  EXPECT_EQ(pt.LongMonthNames[2], "mar\xE7o");
}

}  // namespace
}  // namespace glimra
