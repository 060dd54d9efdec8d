#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <optional>

// The regional forms and number rules of the runtime the program was written for, on a German
// system: day.month.year, decimal comma, 24-hour "hh:mm:ss". Independent of the process locale.
namespace Regional {

inline constexpr QChar DecimalSeparator = QLatin1Char(',');
inline constexpr QChar ThousandsSeparator = QLatin1Char('.');
// The runtime's day 0: time-of-day values are kept on this date.
inline const QDate ZeroDate{1899, 12, 30};

// --- Dates and times ("Short Date", "Long Time", general date) -----------------------------
QString ShortDate(const QDate &date);        // 05.03.2024
QString LongTime(const QTime &time);         // 14:07:09
QString MediumTime(const QTime &time);       // 14:07 (hours and minutes)
// The text the runtime gives a date value: short date, a blank and the long time; only the
// date at midnight, only the time on ZeroDate.
QString GeneralDate(const QDateTime &value);
// A regional date and/or time text as the runtime reads it ("05.03.2024 14:07:09",
// "5.3.24", "14:07", "14:07:09"); a time alone lies on ZeroDate. Empty when it is no date.
std::optional<QDateTime> ParseDateTime(const QString &text);

// --- Numbers to text -------------------------------------------------------------------------
// A Single as the runtime writes it: 7 significant digits, trailing zeros dropped, decimal comma,
// no grouping; the scientific form ("1,234568E+07", "1E-05") below 0,0001 and from 10^7 on.
QString SingleText(double value);
// A Double the same way with 15 significant digits (scientific from 10^15 on).
QString DoubleText(double value);

// --- Text to numbers -------------------------------------------------------------------------
// The runtime's Val: blanks, tabs and line feeds are skipped anywhere; sign, digits, one "."
// as decimal point, exponent (E or D), or the prefixes "&H" / "&O"; it stops at the first
// character that cannot continue the number. 0 when the text does not start with a number.
double Val(const QString &text);
// A regional number text as CDbl reads it ("1.234,5", "-0,25", "1,5E3"): "," is the decimal
// point, "." groups thousands. Empty when the text is no number.
std::optional<double> ParseNumber(const QString &text);

// --- Rounding --------------------------------------------------------------------------------
// Rounds to `digits` decimals, an exact half to the even neighbour (the runtime's Round).
double RoundHalfEven(double value, int digits = 0);
// The runtime's CLng / CInt: rounded half to even; empty when outside the type's range.
std::optional<qint32> ToLong(double value);
std::optional<qint16> ToInteger(double value);
// The value passed through a 4-byte float, as a Single variable or column holds it.
inline double ToSingle(double value) { return double(float(value)); }

// --- Format patterns -------------------------------------------------------------------------
// A number formatted with a pattern of "0", "#", "." (decimal comma), "," (thousands), literal
// characters and up to four ";" sections (positive;negative;zero;null): "0.000", ".000", "00",
// "#,###", "#,###.00", "##,##0.000". Halves round away from zero, as the runtime's Format does.
QString FormatNumber(double value, const QString &pattern);
// A date/time with a pattern of d, dd, ddd, dddd, m, mm (minutes after h), mmm, mmmm, yy, yyyy,
// h, hh, n, nn, s, ss, literal characters ("/" is the date separator "."), or one of the named
// formats "General Date", "Long Date", "Short Date", "Long Time", "Medium Time", "Short Time".
// Letter case of the tokens does not matter ("yyyymmDdhhnnss", "HH:mm:ss").
QString FormatDateTime(const QDateTime &value, const QString &pattern);
// A text with a pattern of "@" (character or blank), "&" (character or nothing), "!" (fill from
// the left), "<" / ">" (lower / upper case), literal characters, and a second ";" section for
// the empty text: "@@@@@" right-aligns in 5 characters.
QString FormatText(const QString &text, const QString &pattern);

} // namespace Regional
