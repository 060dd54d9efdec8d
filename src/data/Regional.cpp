/*
 * Formats and parses numbers, dates and text in the program's German regional style. It uses a
 * decimal comma, day.month.year dates and German day and month names, with DecimalSeparator,
 * ThousandsSeparator, ZeroDate and ToSingle declared in the header. Numbers go from a double to a
 * Decimal (a digit string and a point position), then to a Fixed (integer and fraction digits
 * rounded to a place), and only then to text. Format patterns are split at ";" into sections,
 * positive/negative/zero for numbers and non-empty/empty for text. Parsed number patterns and
 * section lists are cached per thread. Val, ParseNumber and ParseDateTime read text back, and
 * RoundHalfEven, ToLong and ToInteger round with ties to even.
 */
#include "data/Regional.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace Regional {

namespace {

// These are indexed by QDate::dayOfWeek() - 1, so Monday is index 0.
const char *const kDayNames[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const char *const kDayAbbrevs[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
// Indexed by month() - 1. "März" holds a non-ASCII letter, so dateToken reads the full names as
// UTF-8, while the abbreviations are plain ASCII.
const char *const kMonthNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char *const kMonthAbbrevs[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// Returns at least two digits. For example, 7 gives "07" through the fast path for 0 to 99, and
// 123 gives "123" through the padded arg() path.
QString twoDigits(int n)
{
    if (n >= 0 && n < 100) {
        const QChar digits[2] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
        return QString(digits, 2);
    }
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// ---- Decimal digits of a double ------------------------------------------------------------

// |value| = 0.d1 d2 d3 ... x 10^pointPos, digits without trailing zeros ("" for zero).
struct Decimal
{
    bool negative = false;
    std::string digits;
    // A worked example: 123.45 gives digits "12345" with pointPos 3, and 0.0012 gives "12" with
    // pointPos -2.
    int pointPos = 0;
};

bool hasNonZeroDigit(std::string_view digits)
{
    return std::any_of(digits.begin(), digits.end(), [](char c) { return c >= '1' && c <= '9'; });
}

Decimal toDecimal(double value, int significant)
{
    Decimal d;
    // -0.0 is marked negative but keeps empty digits. numberText returns "0" for it before the
    // sign is used.
    d.negative = std::signbit(value);
    if (value == 0)
        return d;
    // "d.ddddde+XX" in the C locale whatever the process locale is. The standard library rounds an
    // exact half to even where Qt rounds it up; a value with a 5 just past the kept digits (the only
    // place a half can stand) is left to Qt, so that every result stays as Qt gives it.
    char text[64];
    const double magnitude = std::fabs(value);
    // A precision of `significant` writes one digit more than is kept. That extra digit is the one
    // that decides the rounding. For example, with 7 kept digits, "1.2345675e+00" contains "5e"
    // and goes to Qt. Otherwise, precision `significant` - 1 gives exactly `significant` digits,
    // correctly rounded by to_chars.
    auto written = std::to_chars(std::begin(text), std::end(text), magnitude, std::chars_format::scientific, significant);
    const bool maybeHalf = std::string_view(text, std::size_t(written.ptr - text)).find("5e") != std::string_view::npos;
    QByteArray fromQt;
    if (maybeHalf) {
        fromQt = QByteArray::number(magnitude, 'e', significant - 1);
        written.ptr = std::copy(fromQt.cbegin(), fromQt.cend(), std::begin(text));
    } else {
        written = std::to_chars(std::begin(text), std::end(text), magnitude, std::chars_format::scientific, significant - 1);
    }
    const std::string_view e(text, std::size_t(written.ptr - text));
    const std::size_t ePos = e.find('e');
    for (const char c : e.substr(0, ePos))
        if (c != '.')
            d.digits.push_back(c);
    int exponent = 0;
    // std::from_chars does not accept a leading '+', so it is skipped. A '-' is left for
    // from_chars to read.
    std::from_chars(e.data() + ePos + (e[ePos + 1] == '+' ? 2 : 1), e.data() + e.size(), exponent);
    // One digit stands before the point in scientific form, hence exponent + 1. For example,
    // "1.2345e+02" gives pointPos 3, meaning 123.45.
    d.pointPos = exponent + 1;
    // Trailing zeros go, so 100 ends as digits "1" with pointPos 3.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Fixed-point digits of a decimal rounded to `decimals` places: the integer digits ("0" for
// none) and exactly `decimals` fraction digits.
struct Fixed
{
    QString integer;
    QString fraction;
    // "0", "000" and an empty fraction all count as zero. formatNumberSection uses this to drop a
    // minus sign from a value that rounds to nothing.
    bool isZero() const
    {
        const auto zeros = [](const QString &digits) {
            return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
        };
        return zeros(integer) && zeros(fraction);
    }
};

// Adds one unit in the last place of a string of decimal digits.
void increment(std::string &digits)
{
    // Carries through nines from the right. For example, "129" gives "130", and "99" grows to
    // "100" by the leading '1' inserted below.
    for (auto i = digits.rbegin(); i != digits.rend(); ++i) {
        if (*i != '9') {
            ++*i;
            return;
        }
        *i = '0';
    }
    digits.insert(digits.begin(), '1');
}

// A worked example: digits "12345" with pointPos 3 and 1 decimal give integer "123", kept fraction
// "4" and rest "5". That is an exact half. With halfEven the even 4 stays, giving 123.4. Without
// halfEven, the half rounds up to 123.5. Since only magnitudes are rounded, the non-even mode
// rounds halves away from zero.
Fixed roundFixed(const Decimal &d, int decimals, bool halfEven)
{
    // A negative place count rounds to whole units.
    const std::size_t places = std::size_t(std::max(decimals, 0));
    std::string all;     // integer digits, then the kept fraction digits
    std::string fraction;
    if (d.pointPos > 0) {
        const std::size_t point = std::size_t(d.pointPos);
        all = d.digits.substr(0, point);
        // An integer part shorter than the point position is padded with zeros. For example,
        // digits "1" with pointPos 3 gives "100".
        all.resize(point, '0');
        fraction = d.digits.size() > point ? d.digits.substr(point) : std::string();
    } else {
        all = "0";
        // A value below 1 gets zeros before its digits. For example, pointPos -2 with digits "12"
        // gives fraction "0012".
        fraction = std::string(std::size_t(-d.pointPos), '0') + d.digits;
    }
    const std::size_t integerLength = all.size();
    all += fraction.substr(0, std::min(places, fraction.size()));
    // The fraction is padded with zeros to exactly `places` digits, as Fixed promises.
    all.resize(integerLength + places, '0');
    const std::string_view rest = fraction.size() > places ? std::string_view(fraction).substr(places) : std::string_view();
    bool up = false;
    if (!rest.empty() && rest[0] > '5') {
        up = true;
    } else if (!rest.empty() && rest[0] == '5') {
        const bool exactHalf = !hasNonZeroDigit(rest.substr(1));
        // A digit above 5 in the rest, or a 5 followed by any non-zero digit, always rounds up. An
        // exact half rounds up only when ties are not to even or the last kept digit is odd.
        up = !exactHalf || !halfEven || (all.back() - '0') % 2 == 1;
    }
    if (up)
        increment(all);
    // The integer end is measured after the increment because a carry can lengthen the string. For
    // example, 99.95 at one place becomes "1000", which gives integer "100" and fraction "0".
    const std::size_t integerEnd = all.size() - places;
    std::size_t integerBegin = 0;
    // Leading zeros are stripped, but at least one integer digit is kept, so a value below 1 shows
    // "0".
    while (integerEnd - integerBegin > 1 && all[integerBegin] == '0')
        ++integerBegin;
    Fixed f;
    f.integer = QString::fromLatin1(all.data() + integerBegin, qsizetype(integerEnd - integerBegin));
    f.fraction = QString::fromLatin1(all.data() + integerEnd, qsizetype(places));
    return f;
}

// Formats in general style: fixed notation for moderate exponents and E notation otherwise. NaN
// and the infinities get fixed texts instead.
QString numberText(double value, int significant)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("1,#INF") : QStringLiteral("-1,#INF");
    const Decimal d = toDecimal(value, significant);
    if (d.digits.empty())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    const int exponent = d.pointPos - 1;
    // E notation is used when the exponent is below -4 or reaches the digit count. For example,
    // with 15 digits, 1e15 gives "1E+15" and 0.00001 gives "1E-05", while 0.0001 stays fixed.
    if (exponent < -4 || exponent >= significant) {
        QString mantissa = QString::fromLatin1(d.digits.data(), 1);
        // The separator and the further digits appear only when more than one significant digit
        // remains.
        if (d.digits.size() > 1)
            mantissa += DecimalSeparator + QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
        // The exponent always has at least two digits and an explicit sign.
        const QString expText = QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
        return sign + mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) + expText;
    }
    // The place count equals the number of digits past the point, so the rest is empty and
    // roundFixed only lays out the digits without rounding them. For example, 123.45 gives 2
    // places.
    const Fixed f = roundFixed(d, qMax(0, int(d.digits.size()) - d.pointPos), true);
    return sign + f.integer + (f.fraction.isEmpty() ? QString() : DecimalSeparator + f.fraction);
}

// ---- Val -----------------------------------------------------------------------------------

double radixValue(const QString &digits, int radix)
{
    // An empty digit string reads as 0. Since the digits were already filtered to the radix,
    // conversion fails only when the value exceeds 64 bits, and that gives infinity.
    bool ok = false;
    const qulonglong v = digits.isEmpty() ? 0 : digits.toULongLong(&ok, radix);
    if (!digits.isEmpty() && !ok)
        return std::numeric_limits<double>::infinity();
    // Like the runtime's literals: up to 16 bits an Integer, up to 32 bits a Long, both signed.
    if (v <= 0xFFFF)
        return double(qint16(quint16(v)));
    // Values are reinterpreted as signed integers by their width. For example, "&HFFFF" gives -1
    // and "&H8000" gives -32768, while "&H10000" gives 65536 and "&HFFFFFFFF" gives -1 again as a
    // 32-bit value.
    if (v <= 0xFFFFFFFFULL)
        return double(qint32(quint32(v)));
    return std::numeric_limits<double>::infinity();
}

// Collects digits from position `from` until the first character that is not a digit of the radix.
// For example, "&H1FZ" collects "1F", and "&O78" collects "7", because 8 is not an octal digit.
QString leadingRadixDigits(const QString &s, int from, int radix)
{
    QString digits;
    for (int i = from; i < s.size(); ++i) {
        // Only hexadecimal accepts letters, and only A to F in either case.
        const int v = s[i].digitValue() >= 0 ? s[i].digitValue()
                      : (radix == 16 && s[i].toUpper() >= QLatin1Char('A') && s[i].toUpper() <= QLatin1Char('F'))
                          ? s[i].toUpper().unicode() - 'A' + 10
                          : -1;
        if (v < 0 || v >= radix)
            break;
        digits += s[i];
    }
    // Leading zeros are removed, keeping one digit. For example, "00FF" becomes "FF", so that the
    // digit count seen by toULongLong is not inflated.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits;
}

// The longest start of s that is a decimal number in the runtime's syntax.
QString leadingDecimal(const QString &s)
{
    int i = 0;
    // Only ASCII digits count here, even though QChar::isDigit also accepts other scripts' digits.
    const auto digitAt = [&s](int k) { return k < s.size() && s[k].isDigit() && s[k].unicode() < 128; };
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    int mantissaDigits = 0;
    while (digitAt(i)) {
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (digitAt(i)) {
            ++i;
            ++mantissaDigits;
        }
    }
    // A sign or point without any digit is not a number. For example, "-." and "." give "", and
    // Val then returns 0.
    if (mantissaDigits == 0)
        return QString();
    int end = i;
    // An exponent is taken only if at least one digit follows its letter and optional sign. For
    // example, "12e" gives "12", while "3D2" gives "3D2", which Val reads as 300.
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        int j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        if (digitAt(j)) {
            while (digitAt(j))
                ++j;
            end = j;
        }
    }
    return s.left(end);
}

// ---- Dates ---------------------------------------------------------------------------------

std::optional<QDate> parseDate(const QString &text)
{
    // Day and month may have one or two digits, and the year two or four.
    static const QRegularExpression german(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    int day = 0, month = 0, year = 0;
    if (const auto m = german.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // A two-digit year below 30 falls in the 2000s, and from 30 onward in the 1900s. For
        // example, "1.2.29" is in 2029 and "1.2.30" in 1930.
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
    } else if (const auto m2 = iso.match(text); m2.hasMatch()) {
        year = m2.captured(1).toInt();
        month = m2.captured(2).toInt();
        day = m2.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    // The regexes only check the shape of the text. QDate rejects impossible values such as day 31
    // of month 2, and those give nullopt.
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Missing seconds capture as empty, which reads as 0. QTime rejects an hour of 24 or a minute
    // of 60.
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// ---- Format patterns -----------------------------------------------------------------------

// Splits a pattern at ";" outside quotes and after no backslash.
QStringList splitSections(const QString &pattern)
{
    // The result always has at least one section, so an empty pattern gives one empty section.
    QStringList sections{QString()};
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // The backslash is kept together with the escaped character, so the section parsers still
        // see the escape. An escaped ';' or '"' therefore neither splits a section nor toggles
        // quoting.
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            sections.last() += c;
            sections.last() += pattern[++i];
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            sections << QString();
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// One element of a number pattern: a digit placeholder ('0' or '#'), the decimal point '.',
// or literal text.
struct NumberToken
{
    QChar kind; // '0', '#', '.', or 'L' for literal
    QString literal;
};

struct NumberPattern
{
    QList<NumberToken> tokens;
    // Set by a comma after the first digit placeholder and before the point.
    bool grouping = false;
    // Set by any '%'. The value is then multiplied by 100, and the '%' also stays in the output as
    // a literal.
    bool percent = false;
};

NumberPattern parseNumberPattern(const QString &section)
{
    NumberPattern p;
    const auto addLiteral = [&p](const QString &text) {
        if (!p.tokens.isEmpty() && p.tokens.last().kind == QLatin1Char('L'))
            p.tokens.last().literal += text;
        else
            p.tokens.append({QLatin1Char('L'), text});
    };
    bool seenDigit = false;
    bool seenPoint = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            p.tokens.append({c, QString()});
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            p.tokens.append({c, QString()});
            seenPoint = true;
        } else if (c == QLatin1Char(',')) {
            // A comma among the integer digit placeholders switches thousands grouping on.
            if (seenDigit && !seenPoint)
                p.grouping = true;
        } else if (c == QLatin1Char('%')) {
            p.percent = true;
            addLiteral(QStringLiteral("%"));
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            addLiteral(QString(section[++i]));
        } else if (c == QLatin1Char('"')) {
            // An unclosed quote runs to the end of the section. Setting i to the closing quote
            // lets the loop's increment step past it.
            const int close = section.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? int(section.size()) : close;
            addLiteral(section.mid(i + 1, end - i - 1));
            i = end;
        } else {
            addLiteral(QString(c));
        }
    }
    return p;
}

QString grouped(const QString &digits)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes before every digit whose count of remaining digits is a multiple of
        // three. Seven digits therefore get separators after the first and after the fourth.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ThousandsSeparator;
        out += digits[i];
    }
    return out;
}

// Patterns are few and used over and over (a speed on every arrival): each is parsed once per thread.
template<typename Parsed>
const Parsed &parsedOnce(const QString &pattern, Parsed (*parse)(const QString &))
{
    // Each Parsed type has its own table per thread, so threads never share a table. Entries are
    // never removed.
    thread_local QHash<QString, Parsed> parsed;
    auto found = parsed.constFind(pattern);
    if (found == parsed.cend())
        found = parsed.insert(pattern, parse(pattern));
    return *found;
}

QString formatNumberSection(double value, const QString &section, bool withSign)
{
    const NumberPattern &p = parsedOnce(section, parseNumberPattern);
    // The scaling happens before the finiteness check, so a huge value scaled by a '%' pattern is
    // printed by DoubleText.
    if (p.percent)
        value *= 100;
    if (!std::isfinite(value))
        return DoubleText(value);
    int pointIndex = -1;
    int intPlaceholders = 0, intZeros = 0, fracPlaceholders = 0;
    for (int i = 0; i < p.tokens.size(); ++i) {
        const QChar k = p.tokens[i].kind;
        if (k == QLatin1Char('.'))
            pointIndex = i;
        else if (k != QLatin1Char('L') && pointIndex < 0) {
            ++intPlaceholders;
            intZeros += k == QLatin1Char('0');
        } else if (k != QLatin1Char('L')) {
            ++fracPlaceholders;
        }
    }
    // A pattern with no placeholder and no point prints only its literals, and the value does not
    // appear at all.
    if (intPlaceholders == 0 && fracPlaceholders == 0 && pointIndex < 0) {
        // No placeholder at all: the pattern's literals only.
        QString out;
        for (const auto &t : p.tokens)
            out += t.literal;
        return out;
    }
    // Rounding uses 15 significant digits and rounds halves away from zero, to as many places as
    // the pattern has fraction placeholders.
    const Fixed f = roundFixed(toDecimal(value, 15), fracPlaceholders, false);
    // A lone "0" integer part is dropped, so "#.##" shows no digit before the point. Each '0'
    // placeholder pads back with zeros. For example, "00" formats 7 as "07".
    QString intDigits = f.integer == QLatin1String("0") ? QString() : f.integer;
    if (intDigits.size() < intZeros)
        intDigits = QString(intZeros - intDigits.size(), QLatin1Char('0')) + intDigits;

    // Integer placeholders filled from the right; the leftmost one takes all digits still left
    // (with grouping, the whole grouped block).
    const int intEnd = pointIndex < 0 ? int(p.tokens.size()) : pointIndex;
    const QString intText = p.grouping ? grouped(intDigits) : intDigits;
    QString before;
    int remaining = int(intText.size());
    int placeholdersLeft = intPlaceholders;
    // Placeholders are filled from the right. For example, "#0" with 1234 puts "4" in the '0' and
    // the whole "123" in the leftmost '#'. With grouping, only the leftmost placeholder emits, and
    // it emits the whole grouped block.
    for (int i = intEnd - 1; i >= 0; --i) {
        const NumberToken &t = p.tokens[i];
        if (t.kind == QLatin1Char('L')) {
            before.prepend(t.literal);
        } else if (--placeholdersLeft == 0) {
            before.prepend(intText.left(remaining));
            remaining = 0;
        } else if (!p.grouping && remaining > 0) {
            before.prepend(intText[--remaining]);
        }
    }
    // No integer placeholder (".000"): the digits still stand before the decimal point.
    before += intText.left(remaining);

    QString after;
    if (pointIndex >= 0) {
        after += DecimalSeparator;
        // '#' places at the end show no trailing zeros.
        QString frac = f.fraction;
        // The positions of '#' placeholders are counted among fraction placeholders only, with
        // literals skipped.
        int k = 0;
        QList<int> hashPositions;
        for (int i = pointIndex + 1; i < p.tokens.size(); ++i) {
            if (p.tokens[i].kind == QLatin1Char('#'))
                hashPositions << k;
            if (p.tokens[i].kind != QLatin1Char('L'))
                ++k;
        }
        int shown = int(frac.size());
        // Only an unbroken run of '#' places at the very end drops its zeros. For example, "0.0#"
        // with 1.5 keeps "5" and drops the trailing "0", while a '0' place stops the trimming.
        while (shown > 0 && hashPositions.contains(shown - 1) && frac[shown - 1] == QLatin1Char('0'))
            --shown;
        k = 0;
        for (int i = pointIndex + 1; i < p.tokens.size(); ++i) {
            const NumberToken &t = p.tokens[i];
            if (t.kind == QLatin1Char('L'))
                after += t.literal;
            else if (k < shown)
                after += frac[k++];
            else
                ++k;
        }
    }
    // Only the first section prints a minus sign. A negative value that rounds to all zeros, such
    // as -0.004 with "0.00", shows no sign.
    const QString sign = (withSign && value < 0 && !f.isZero()) ? QStringLiteral("-") : QString();
    return sign + before + after;
}

struct DateToken
{
    // Holds the run of letters as found, for example "yyyy". A lone "m" or "mm" next to an hour or
    // second becomes "n" or "nn" below.
    QString kind; // token letters in lower case, or "" for a literal
    QString literal;
};

QList<DateToken> parseDatePattern(const QString &pattern)
{
    QList<DateToken> tokens;
    const auto addLiteral = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().kind.isEmpty())
            tokens.last().literal += text;
        else
            tokens.append({QString(), text});
    };
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        // AM/PM and A/P are matched before the single letters. Their original text is kept so that
        // the output can follow its case.
        if (pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.append({QStringLiteral("am/pm"), pattern.mid(i, 5)});
            i += 5;
        } else if (pattern.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            tokens.append({QStringLiteral("a/p"), pattern.mid(i, 3)});
            i += 3;
        } else if (QStringLiteral("dmyhnst").contains(c)) {
            int j = i;
            while (j < pattern.size() && pattern[j].toLower() == c)
                ++j;
            tokens.append({QString(j - i, c), QString()});
            i = j;
        } else if (c == QLatin1Char('/')) {
            addLiteral(QStringLiteral("."));
            ++i;
        } else if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            addLiteral(QString(pattern[i + 1]));
            i += 2;
        } else if (c == QLatin1Char('"')) {
            const int close = pattern.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? int(pattern.size()) : close;
            addLiteral(pattern.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            addLiteral(QString(pattern[i]));
            ++i;
        }
    }
    // "m" right after an hour or right before a second is the minute.
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != QLatin1String("m") && tokens[i].kind != QLatin1String("mm"))
            continue;
        int prev = i - 1;
        while (prev >= 0 && tokens[prev].kind.isEmpty())
            --prev;
        int next = i + 1;
        while (next < tokens.size() && tokens[next].kind.isEmpty())
            ++next;
        // Literals between tokens are skipped. For example, in "hh:mm" the minutes follow an hour,
        // and in "mm:ss" they precede a second, so both become minutes, while "dd.mm.yy" keeps the
        // month.
        const bool afterHour = prev >= 0 && tokens[prev].kind.startsWith(QLatin1Char('h'));
        const bool beforeSecond = next < tokens.size() && tokens[next].kind.startsWith(QLatin1Char('s'));
        if (afterHour || beforeSecond)
            tokens[i].kind = tokens[i].kind == QLatin1String("m") ? QStringLiteral("n") : QStringLiteral("nn");
    }
    return tokens;
}

QString dateToken(const QString &kind, const QDateTime &v, bool twelveHour)
{
    const QDate d = v.date();
    const QTime t = v.time();
    const int n = int(kind.size());
    int hour = t.hour();
    // In 12-hour mode 0 becomes 12 and 13 becomes 1.
    if (twelveHour) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    // The count of letters selects the form. For example, "d" and "dd" give the day, "ddd" and
    // "dddd" the weekday's short and full name, "ddddd" the short date, and six or more the long
    // date.
    switch (kind[0].toLatin1()) {
    case 'd':
        if (n == 1)
            return QString::number(d.day());
        if (n == 2)
            return twoDigits(d.day());
        if (n == 3)
            return QString::fromLatin1(kDayAbbrevs[d.dayOfWeek() - 1]);
        if (n == 4)
            return QString::fromLatin1(kDayNames[d.dayOfWeek() - 1]);
        if (n == 5)
            return ShortDate(d);
        return FormatDateTime(v, QStringLiteral("Long Date"));
    case 'm':
        if (n == 1)
            return QString::number(d.month());
        if (n == 2)
            return twoDigits(d.month());
        if (n == 3)
            return QString::fromLatin1(kMonthAbbrevs[d.month() - 1]);
        // Four or more "m" give the full month name.
        return QString::fromUtf8(kMonthNames[d.month() - 1]);
    case 'y':
        // "y" is the day of the year, "yy" the two-digit year, "yyy" both joined, and four or more
        // letters give a year padded to four digits.
        if (n == 1)
            return QString::number(d.dayOfYear());
        if (n == 2)
            return twoDigits(d.year() % 100);
        if (n == 3)
            return twoDigits(d.year() % 100) + QString::number(d.dayOfYear());
        return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
    case 'h':
        return n == 1 ? QString::number(hour) : twoDigits(hour);
    case 'n':
        return n == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
    case 's':
        return n == 1 ? QString::number(t.second()) : twoDigits(t.second());
    case 't':
        // Fewer than five "t" letters print as the letters themselves.
        return n >= 5 ? LongTime(t) : kind;
    default:
        return kind;
    }
}

} // namespace

// ---- Dates and times -----------------------------------------------------------------------

QString ShortDate(const QDate &date)
{
    const int year = date.year();
    // Years from 1000 to 9999 print as they are, and any other year is zero-padded to four digits.
    // For example, year 800 prints as "0800".
    return twoDigits(date.day()) + QLatin1Char('.') + twoDigits(date.month()) + QLatin1Char('.')
           + (year >= 1000 && year <= 9999 ? QString::number(year) : QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
}

QString LongTime(const QTime &time)
{
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute()) + QLatin1Char(':')
           + twoDigits(time.second());
}

QString MediumTime(const QTime &time)
{
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QString GeneralDate(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // A value on ZeroDate is a time alone, so only the time is shown. A value at midnight is shown
    // as the date alone.
    if (date == ZeroDate)
        return LongTime(time);
    if (time == QTime(0, 0))
        return ShortDate(date);
    return ShortDate(date) + QLatin1Char(' ') + LongTime(time);
}

std::optional<QDateTime> ParseDateTime(const QString &text)
{
    // Splits at runs of whitespace. More than two parts, or none, is not a date and time.
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    // A lone date gets midnight, and a lone time gets ZeroDate. This matches what GeneralDate
    // prints, so its output reads back to the same value.
    if (parts.size() == 1) {
        if (const auto date = parseDate(parts[0]))
            return QDateTime(*date, QTime(0, 0));
        if (const auto time = parseTime(parts[0]))
            return QDateTime(ZeroDate, *time);
        return std::nullopt;
    }
    const auto date = parseDate(parts[0]);
    const auto time = parseTime(parts[1]);
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

// ---- Numbers -------------------------------------------------------------------------------

QString SingleText(double value)
{
    // The value is first rounded to single precision and then shown with 7 significant digits.
    return numberText(ToSingle(value), 7);
}

QString DoubleText(double value)
{
    return numberText(value, 15);
}

double Val(const QString &text)
{
    QString s = text;
    // Spaces, tabs and newlines are removed anywhere in the text. For example, "1 2 3" reads as
    // 123.
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return radixValue(leadingRadixDigits(s, 2, 16), 16);
    if (s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return radixValue(leadingRadixDigits(s, 2, 8), 8);
    // Reading stops at the first character that cannot continue a number. For example, "12abc"
    // gives 12, and a text with no leading number gives 0.
    QString number = leadingDecimal(s);
    if (number.isEmpty())
        return 0;
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok) // beyond the range of a double
        return number.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                   : std::numeric_limits<double>::infinity();
    return v;
}

namespace {
// Plain digits with at most one decimal comma, as the program's own speed texts are: read
// without the pattern below (the lists and pages read thousands of them). Empty when the text
// is of another form.
std::optional<double> plainNumber(const QString &text)
{
    // The 40-character limit keeps the text within the 48-byte buffer.
    if (text.isEmpty() || text.size() > 40)
        return std::nullopt;
    char number[48];
    int length = 0;
    bool comma = false;
    // Any other character, including a sign, a space or a thousands point, falls through to the
    // regex in ParseNumber.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            number[length++] = char(u);
        } else if (u == u',' && !comma) {
            comma = true;
            number[length++] = '.';
        } else {
            return std::nullopt;
        }
    }
    // A lone comma is not a number. For example, ",5" and "5," read as 0.5 and 5.
    if (length == 1 && comma)
        return std::nullopt;
    double value = 0;
    // from_chars reads with a '.' point whatever the process locale is.
    const auto [end, error] = std::from_chars(number, number + length, value);
    if (error != std::errc() || end != number + length || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

std::optional<double> ParseNumber(const QString &text)
{
    if (const std::optional<double> plain = plainNumber(text))
        return plain;
    // The groups are: an optional sign, integer digits with '.' thousands points, an optional
    // ",fraction", and an optional exponent written with e, E, d or D.
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)([0-9.]*)(?:,([0-9]*))?(?:[eEdD]([+-]?[0-9]+))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Every '.' is removed, wherever it stands. For example, "1.234,5" gives 1234.5, and "1.23"
    // also gives 123.
    const QString integer = m.captured(2).remove(QLatin1Char('.'));
    const QString fraction = m.captured(3);
    // The text needs at least one digit before or after the comma.
    if (integer.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    QString c = m.captured(1) + (integer.isEmpty() ? QStringLiteral("0") : integer);
    if (!fraction.isEmpty())
        c += QLatin1Char('.') + fraction;
    if (m.capturedLength(4) > 0)
        c += QLatin1Char('e') + m.captured(4);
    bool ok = false;
    const double v = c.toDouble(&ok);
    // An overflowing exponent such as "1e999" gives nullopt instead of infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double RoundHalfEven(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    // nearbyint in the default rounding mode rounds ties to even. For example, 2.5 gives 2 and 3.5
    // gives 4. A negative `digits` also rounds to whole units.
    if (digits <= 0)
        return std::nearbyint(value);
    // Far from a tie the value rounds as its fifteen decimal digits do, and the rounded number
    // divided by the power of ten is the double nearest to the rounded decimal.
    if (digits <= 9) {
        const double scale = std::pow(10.0, digits);
        const double scaled = std::fabs(value) * scale;
        // The fast path is taken only when the scaled value is not within 1e-6 of a half. For
        // example, 2.3456 to 2 places scales to 234.56 and gives 2.35. Near a tie, 2.345 goes to
        // the decimal path.
        if (scaled < 1e9 && std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-6)
            return std::copysign(std::nearbyint(scaled) / scale, value);
    }
    // The tie is decided on the 15-digit decimal form. For example, 2.345 gives digits "2345" with
    // rest "5", an exact half, and the even 4 stays, so the result is 2.34.
    const Fixed f = roundFixed(toDecimal(value, 15), digits, true);
    const double magnitude = (f.integer + QLatin1Char('.') + f.fraction).toDouble();
    return std::signbit(value) ? -magnitude : magnitude;
}

namespace {
template <typename Int>
std::optional<Int> roundedInRange(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The value is rounded first and then range-checked. For example, 32767.5 rounds to 32768 and
    // is out of range for qint16, while 2.5 gives 2.
    const double r = std::nearbyint(value);
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(r);
}
} // namespace

std::optional<qint32> ToLong(double value)
{
    return roundedInRange<qint32>(value);
}

std::optional<qint16> ToInteger(double value)
{
    return roundedInRange<qint16>(value);
}

// ---- Format patterns -----------------------------------------------------------------------

QString FormatNumber(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return DoubleText(value);
    // Sections are split once per pattern per thread.
    const QStringList &sections = parsedOnce(pattern, splitSections);
    // A negative value uses a non-empty second section with its magnitude and no minus sign, so
    // any sign must come from that section's literals. The zero check looks at the unrounded
    // value, so 0.001 still uses the first section.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatNumberSection(-value, sections[1], false);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatNumberSection(value, sections[2], false);
    return formatNumberSection(value, sections[0], true);
}

QString FormatDateTime(const QDateTime &value, const QString &pattern)
{
    // Named formats are recognised case-insensitively and after trimming. "Long Date" is expanded
    // into a pattern, and "c" is the general date.
    const QString named = pattern.trimmed().toLower();
    if (named == QLatin1String("general date"))
        return GeneralDate(value);
    if (named == QLatin1String("long date"))
        return FormatDateTime(value, QStringLiteral("dddd, d. mmmm yyyy"));
    if (named == QLatin1String("short date"))
        return ShortDate(value.date());
    if (named == QLatin1String("long time"))
        return LongTime(value.time());
    if (named == QLatin1String("medium time") || named == QLatin1String("short time"))
        return MediumTime(value.time());
    if (named == QLatin1String("c"))
        return GeneralDate(value);

    const QList<DateToken> tokens = parseDatePattern(pattern);
    // Any AM/PM or A/P token switches every hour in the pattern to 12-hour form.
    bool twelveHour = false;
    for (const auto &t : tokens)
        twelveHour = twelveHour || t.kind == QLatin1String("am/pm") || t.kind == QLatin1String("a/p");
    QString out;
    const bool pm = value.time().hour() >= 12;
    // A/P and AM/PM print in capitals when their first letter in the pattern is a capital, and in
    // lower case otherwise.
    for (const auto &t : tokens) {
        if (t.kind.isEmpty())
            out += t.literal;
        else if (t.kind == QLatin1String("am/pm"))
            out += t.literal.at(0).isUpper() ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                             : (pm ? QStringLiteral("pm") : QStringLiteral("am"));
        else if (t.kind == QLatin1String("a/p"))
            out += t.literal.at(0).isUpper() ? (pm ? QStringLiteral("P") : QStringLiteral("A"))
                                             : (pm ? QStringLiteral("p") : QStringLiteral("a"));
        else
            out += dateToken(t.kind, value, twelveHour);
    }
    return out;
}

QString FormatText(const QString &text, const QString &pattern)
{
    const QStringList sections = splitSections(pattern);
    // An empty text uses the second section when there is one.
    const QString section = (text.isEmpty() && sections.size() >= 2) ? sections[1] : sections[0];

    // Elements of the section: placeholders '@' / '&' and literal characters.
    struct Element
    {
        QChar placeholder; // '@', '&' or null for a literal
        QString literal;
    };
    QList<Element> elements;
    bool leftToRight = false;
    // When both '<' and '>' occur, the last one in the section wins.
    int caseMode = 0; // -1 lower, 1 upper
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('@') || c == QLatin1Char('&'))
            elements.append({c, QString()});
        else if (c == QLatin1Char('!'))
            leftToRight = true;
        else if (c == QLatin1Char('<'))
            caseMode = -1;
        else if (c == QLatin1Char('>'))
            caseMode = 1;
        else if (c == QLatin1Char('\\') && i + 1 < section.size())
            elements.append({QChar(), QString(section[++i])});
        else
            elements.append({QChar(), QString(c)});
    }
    QString value = caseMode < 0 ? text.toLower() : caseMode > 0 ? text.toUpper() : text;
    int placeholders = 0;
    for (const auto &e : elements)
        placeholders += !e.placeholder.isNull();

    QString out;
    // Without placeholders, the literals come first and the whole text follows them.
    if (placeholders == 0) {
        for (const auto &e : elements)
            out += e.literal;
        return out + value;
    }
    // Characters beyond the placeholders are kept: before the first placeholder when filling
    // from the right, after the last one when filling from the left.
    const int used = qMin(int(value.size()), placeholders);
    // A worked example of filling from the right: "7" with "@@@" has used 1 and firstFilled 2, so
    // the first two '@' print spaces, giving "  7". An unfilled '&' prints nothing. With "!", the
    // same text fills from the left and gives "7  ".
    const int surplus = int(value.size()) - used;
    const int firstFilled = leftToRight ? 0 : placeholders - used;
    int next = leftToRight ? 0 : surplus;
    int placeholderIndex = 0;
    for (const auto &e : elements) {
        if (e.placeholder.isNull()) {
            out += e.literal;
            continue;
        }
        // When filling from the right, surplus characters go before the first placeholder. For
        // example, "12345" with "@@@" gives "12" followed by "345".
        if (!leftToRight && placeholderIndex == 0)
            out += value.left(surplus);
        const bool filled = leftToRight ? placeholderIndex < used : placeholderIndex >= firstFilled;
        if (filled)
            out += value[next++];
        else if (e.placeholder == QLatin1Char('@'))
            out += QLatin1Char(' ');
        // When filling from the left, surplus characters follow the last placeholder. For example,
        // "12345" with "!@@" gives "12" followed by "345".
        if (leftToRight && placeholderIndex == placeholders - 1)
            out += value.mid(next);
        ++placeholderIndex;
    }
    return out;
}

} // namespace Regional
