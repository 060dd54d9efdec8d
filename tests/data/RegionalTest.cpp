/*
 * Pins down the Regional number and date routines with tables of inputs and expected results. Val
 * reads the leading number of a text, SingleText and DoubleText turn numbers into text with a
 * decimal comma, and RoundHalfEven, ToLong and ToInteger round and narrow. FormatNumber,
 * FormatDateTime and FormatText apply patterns, while ParseDateTime and ParseNumber read regional
 * text back and yield no value on bad input.
 */
#include "data/Regional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Regional;

TEST(Regional, ValReadsTheLeadingNumberAsTheRuntimeDoes)
{
    // Reading traced from the cases: a four-digit "&H" literal is taken as 16 bits, so "&HFFFF" is
    // -1, while "&H10000" is 65536. Spaces, tabs and newlines inside the number are skipped ("1 2
    // 3" gives 123), but a carriage return stops reading. A comma ends the number. "D" works as an
    // exponent letter like "E". An exponent with no digits is ignored.
    const struct
    {
        const char *text;
        double expected;
    } cases[] = {
        {"12abc", 12},     {" 7", 7},          {"2.5", 2.5},      {"&H10", 16},        {"&h1f", 31},
        {"&HFFFF", -1},    {"&HFFFFFFFF", -1}, {"&H10000", 65536}, {"&O17", 15},       {"&Hxyz", 0},
        {"1 2 3", 123},    {"\t-4\n5", -45},   {"1e3", 1000},     {"1.5E+2", 150},     {"2D2", 200},
        {"1e", 1},         {"1e+", 1},         {".", 0},          {"-", 0},            {"abc", 0},
        {"", 0},           {"1.2.3", 1.2},     {"+5", 5},         {"1,5", 1},          {"--5", 0},
        {"-.5", -0.5},     {"3.", 3},          {"\r5", 0},        {"0012", 12},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Too large a value reads as infinity rather than failing, both in decimal and in hexadecimal
    // notation.
    EXPECT_TRUE(std::isinf(Val(QStringLiteral("1e400"))));
    EXPECT_TRUE(std::isinf(Val(QStringLiteral("&H1FFFFFFFF"))));
}

TEST(Regional, NumbersBecomeTextWithSevenOrFifteenSignificantDigits)
{
    // SingleText keeps seven significant digits and DoubleText fifteen. A value that needs more
    // integer digits, or one below 0.0001, switches to exponent form: 12345678 is "1,234568E+07"
    // as single text but stays plain as double text. 1e15 uses the exponent form even with fifteen
    // digits.
    const struct
    {
        double value;
        const char *single;
        const char *dbl;
    } cases[] = {
        {0, "0", "0"},
        {0.1, "0,1", "0,1"},
        {-2.5, "-2,5", "-2,5"},
        {100, "100", "100"},
        {1234567, "1234567", "1234567"},
        {12345678, "1,234568E+07", "12345678"},
        {0.0001, "0,0001", "0,0001"},
        {0.00001, "1E-05", "1E-05"},
        {12345.07, "12345,07", "12345,07"},
        {1.0 / 3, "0,3333333", "0,333333333333333"},
        {0.1 + 0.2, "0,3", "0,3"},
        {123456789012345.0, "1,234568E+14", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {1234567890123456.0, "1,234568E+15", "1,23456789012346E+15"},
        {-0.000012345, "-1,2345E-05", "-1,2345E-05"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SingleText(c.value), QString::fromLatin1(c.single)) << c.value;
        EXPECT_EQ(DoubleText(c.value), QString::fromLatin1(c.dbl)) << c.value;
    }
    // A Sec value: 12345 plus hundredths, kept in a 4-byte float.
    EXPECT_EQ(SingleText(ToSingle(12345 + 7 / 100.0)), QStringLiteral("12345,07"));
    // Passing the value through a 4-byte float first must still print the intended hundredths and
    // drop a trailing zero.
    EXPECT_EQ(SingleText(ToSingle(12345 + 10 / 100.0)), QStringLiteral("12345,1"));
}

TEST(Regional, RoundingTakesHalvesToTheEvenNeighbour)
{
    // Ties are judged on the decimal value, not on the nearest binary double: 2.345 to two digits
    // is a tie and goes to the even 2.34, and 2.675 goes to 2.68.
    const struct
    {
        double value;
        int digits;
        double expected;
    } cases[] = {
        {2.5, 0, 2},     {3.5, 0, 4},          {-2.5, 0, -2},        {0.5, 0, 0},     {1.5, 0, 2},
        {2.4999, 0, 2},  {2.345, 2, 2.34},     {2.355, 2, 2.36},     {-1.005, 2, -1}, {1.23456789, 5, 1.23457},
        {0.125, 2, 0.12}, {0.135, 2, 0.14},    {12.5, 1, 12.5},      {1234.56789, 3, 1234.568},
        {2.675, 2, 2.68}, {-0.0004, 3, -0.0},  {987654.3216, 3, 987654.322},
    };
    // Exactly the double nearest to the rounded decimal, sign included.
    for (const auto &c : cases) {
        const double rounded = RoundHalfEven(c.value, c.digits);
        EXPECT_EQ(rounded, c.expected) << c.value << " " << c.digits;
        // The sign is checked on its own, since -0.0 equals 0.0: -0.0004 to three digits must stay
        // negative zero.
        EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected)) << c.value << " " << c.digits;
    }

    // ToLong covers the 32-bit range after half-even rounding: -2147483648.5 rounds to the even
    // -2147483648 and fits, while 2147483647.5 rounds to 2147483648 and gives no value. Infinity
    // and NaN give no value either.
    EXPECT_EQ(ToLong(2147483647.4), 2147483647);
    EXPECT_EQ(ToLong(-2147483648.5), -2147483647 - 1);
    EXPECT_FALSE(ToLong(2147483647.5).has_value());
    EXPECT_FALSE(ToLong(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(ToLong(std::nan("")).has_value());
    // The same rule over the 16-bit range: -32768.5 rounds to -32768 and fits, while 32767.5
    // rounds to 32768 and gives no value.
    EXPECT_EQ(ToInteger(-32768.5), -32768);
    EXPECT_FALSE(ToInteger(32767.5).has_value());
}

TEST(Regional, NumberPatterns)
{
    // In patterns "." marks the decimal comma and "," the grouping dot. "0" forces a digit and "#"
    // does not, so 0 with "#,###" gives empty text. Unlike RoundHalfEven, pattern rounding takes
    // halves away from zero (2.5 gives "3"). ";" separates sections for negative and zero values,
    // "%" multiplies by 100, and quoted text and "-" are copied as they are.
    const struct
    {
        double value;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {1234.5, "0.000", "1234,500"},
        {1234.56789, "0.000", "1234,568"},
        {1234.5678, ".000", "1234,568"},
        {0.5, ".000", ",500"},
        {5, "00", "05"},
        {123, "00", "123"},
        {7, "000", "007"},
        {12.5, "000.00", "012,50"},
        {5.5, "00.00", "05,50"},
        {0, "#,###", ""},
        {1234567, "#,###", "1.234.567"},
        {915 * 1.093, "#,###", "1.000"},
        {0.5, "#,###.00", ",50"},
        {1234.5, "#,###.00", "1.234,50"},
        {1234.5678, "##,##0.000", "1.234,568"},
        {0.25, "##,##0.000", "0,250"},
        {123.456, "###.000", "123,456"},
        {5, "0,00", "005"},
        {5, "#.##", "5,"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1,01"},
        {-0.001, "0.00", "0,00"},
        {-5, "0;(0)", "(5)"},
        {0, "0;-0;Null", "Null"},
        {0.256, "0%", "26%"},
        {42, "\"Nr. \"0", "Nr. 42"},
        {1234, "0-00", "12-34"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
}

TEST(Regional, DatePatternsAndNamedFormats)
{
    // One fixed time with single-digit day, month, minute and second shows the zero padding of
    // each pattern letter.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct
    {
        // "mm" means minutes after an hour and month elsewhere, and "nn" is always minutes. "/"
        // prints as the date separator ".". Day and month names are German ("Di", "Mrz"). The
        // named formats match regardless of letter case.
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"yyyy-mm-dd hh:mm:ss", "2024-03-05 14:07:09"},
        {"hh:nn:ss", "14:07:09"},
        {"dd.mm.yyyy hh:nn", "05.03.2024 14:07"},
        {"dd.mm.yyyy", "05.03.2024"},
        {"yyyy-mm-dd-hh-nn", "2024-03-05-14-07"},
        {"yyyymmdd", "20240305"},
        {"yyyymmDdhhnnss", "20240305140709"},
        {"nnss", "0709"},
        {"HH:mm:ss", "14:07:09"},
        {"mm", "03"},
        {"d.m.yy", "5.3.24"},
        {"dd/mm/yyyy", "05.03.2024"},
        {"hh:mm AM/PM", "02:07 PM"},
        {"ddd dd. mmm", "Di 05. Mrz"},
        {"Short Date", "05.03.2024"},
        {"short date", "05.03.2024"},
        {"Medium Time", "14:07"},
        {"Long Time", "14:07:09"},
        {"General Date", "05.03.2024 14:07:09"},
        {"Long Date", "Dienstag, 5. März 2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(t, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.expected)) << c.pattern;

    // General Date leaves out a midnight time and leaves out the date when it is ZeroDate.
    EXPECT_EQ(GeneralDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05.03.2024"));
    EXPECT_EQ(GeneralDate(QDateTime(ZeroDate, QTime(7, 30, 0))), QStringLiteral("07:30:00"));
    // In 12-hour form the hour after midnight shows as 12 AM.
    EXPECT_EQ(FormatDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 5)), QStringLiteral("h:nn AM/PM")),
              QStringLiteral("12:05 AM"));
}

TEST(Regional, RegionalTextsAreReadBack)
{
    // Two-digit years land in 1930–2029 as the cases show: 24 gives 2024 and 99 gives 1999. A time
    // alone is put on ZeroDate. Impossible dates or hours, empty text and trailing text all give
    // no value.
    const struct
    {
        const char *text;
        QDateTime expected; // invalid: no date
    } dates[] = {
        {"05.03.2024 14:07:09", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
        {" 5.3.24 ", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"1.1.99", QDateTime(QDate(1999, 1, 1), QTime(0, 0))},
        {"2024-03-05 14:07:09", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
        {"14:07", QDateTime(ZeroDate, QTime(14, 7))},
        {"31.02.2024", QDateTime()},
        {"25:00", QDateTime()},
        {"", QDateTime()},
        {"abc", QDateTime()},
        {"05.03.2024 14:07 x", QDateTime()},
    };
    for (const auto &c : dates) {
        const auto parsed = ParseDateTime(QString::fromLatin1(c.text));
        if (c.expected.isValid()) {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.expected) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }

    // "." is taken as the grouping dot and skipped, so "1.5" reads as 15. A trailing comma is
    // allowed ("5," gives 5), but a lone comma or a second comma is not.
    const struct
    {
        const char *text;
        std::optional<double> expected;
    } numbers[] = {
        {"1234,5", 1234.5}, {"1.234,5", 1234.5}, {"-0,25", -0.25}, {"1,5E3", 1500}, {",5", 0.5},
        {" 12 ", 12},       {"1.5", 15},         {"", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt},
        {",", std::nullopt}, {"5,", 5},         {"1,2,3", std::nullopt},
    };
    for (const auto &c : numbers)
        EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(Regional, TextPatterns)
{
    // An empty text takes the second section after ";", here thirty spaces, while other texts use
    // the first, left-aligned thirty-character section.
    const QString name30 = QStringLiteral("!") + QString(30, QLatin1Char('@')) + QStringLiteral(";") + QString(30, QLatin1Char(' '));
    const struct
    {
        // "@" fills from the right with spaces, and "!" fills from the left. A text longer than
        // the pattern is kept whole, "&" adds no padding, and ">" and "<" change the letter case.
        // A literal "-" lands between the filled places: "abc" with "@-@" gives "ab-c".
        QString text;
        QString pattern;
        QString expected;
    } cases[] = {
        {"5", "@@@@@", "    5"},
        {"12", "@@@@@@@@@", "       12"},
        {"123456", "@@@", "123456"},
        {"ab", "!@@@@", "ab  "},
        {"abcdef", "!@@@", "abcdef"},
        {"ab", "&&&&", "ab"},
        {"abc", ">", "ABC"},
        {"AbC", "<@@@@", " abc"},
        {"abc", "@-@", "ab-c"},
        {"", "@@@", "   "},
        {"Meier", name30, "Meier" + QString(25, QLatin1Char(' '))},
        {"", name30, QString(30, QLatin1Char(' '))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatText(c.text, c.pattern), c.expected) << qPrintable(c.text) << " " << qPrintable(c.pattern);
}
