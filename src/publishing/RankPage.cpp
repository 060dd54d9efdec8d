/*
 * Builds the HTML rank page line by line. WriteHtmlHead writes the page head, the flight details
 * and the column headings. WriteHtmlRow appends one arrival, WriteHtmlListEnd closes the prize
 * places and opens a table for the rows after them, and WriteHtmlEnd closes the page. Each writer
 * gathers its lines, encodes them in one go and reports success only when the device accepted
 * every byte. The shared RankPageChanged flag is raised by the head, row and list-end writers and
 * cleared by WriteHtmlEnd, so it marks writes made since the page was last closed.
 */
#include "publishing/RankPage.h"

#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "data/Win1252.h"
#include "evaluation/EvaluationRules.h"

#include <QDate>
#include <QIODevice>
#include <QStringList>
#include <QTime>

#include <optional>

namespace {

// Applied only when kilometre display is chosen but the program is not in metric units.
constexpr double kMilesPerKilometre = 0.6213712;

// A short write and a failed write (-1) both differ from the byte count, so either reports false.
bool WriteLines(QIODevice &page, const QStringList &lines)
{
    const QByteArray bytes = Win1252::encodeLines(lines);
    return page.write(bytes) == bytes.size();
}

// The German text is the translation key, so the page follows the program's selected language.
QString Label(const char *german)
{
    return Translate(QString::fromUtf8(german));
}

// "km" (exactly) in [FTP-HTMAnsicht] Geschwindigkeit: kilometres or miles, else metres or yards.
bool KilometreDisplay()
{
    return FtpSettingsIni().GetStringValue(QStringLiteral("FTP-HTMAnsicht"), QStringLiteral("Geschwindigkeit"), QString())
        == QLatin1String("km");
}

// The AutoPreisliste value of [FTP-Upload] decides whether the head asks the browser to reload the
// page; a missing key reads as empty.
bool SelfRefresh()
{
    return FlagSetIgnoringCase(
        FtpSettingsIni().GetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("AutoPreisliste"), QString()));
}

// Rounds half-even to four decimals before formatting. With metres 12345 and metric, the value is
// 12.345 followed by " km". Otherwise it is 12.345 × 0.6213712 = 7.67082746, rounded to 7.6708,
// followed by " mls".
QString Kilometres(double metres, bool metric)
{
    const double value = metric ? metres / 1000 : metres / 1000 * kMilesPerKilometre;
    return Regional::DoubleText(Regional::RoundHalfEven(value, 4)) + (metric ? QLatin1String(" km") : QLatin1String(" mls"));
}

// The distance cell's value and unit; a distance that is no number leaves the value out.
QString DistanceCell(const QString &distance)
{
    // In metric units without kilometre display, the text is escaped and shown as given, without
    // parsing, so it appears even when it is no number. Every other case parses it first.
    const bool metric = Global::MetricUnits;
    const bool kilometres = KilometreDisplay();
    if (!kilometres && metric)
        return HtmlText(distance) + QLatin1String(" m");
    const std::optional<double> metres = Regional::ParseNumber(distance);
    if (!metres)
        return QString();
    // Non-metric with kilometre display gives miles; non-metric without it falls through to yards.
    if (kilometres)
        return Kilometres(*metres, metric);
    return Regional::DoubleText(*metres * YardsPerMetre) + QLatin1String(" yds");
}

// The speed cell's value and unit; an empty speed (or one that is no number) leaves it empty.
QString SpeedCell(const QString &speed)
{
    // Parsing comes first, so an unparsable speed empties the cell whatever the unit settings are.
    const std::optional<double> perMinute = Regional::ParseNumber(speed);
    if (!perMinute)
        return QString();
    const bool metric = Global::MetricUnits;
    // With kilometre display the metres-per-minute value goes through Kilometres, so it is shown
    // in kilometres or miles per minute.
    if (KilometreDisplay())
        return Kilometres(*perMinute, metric);
    // Metric speeds use a pattern with group separators, while yards use none. Both are rounded
    // half-even to three decimals first, so 1234.5678 becomes 1234.568.
    if (metric)
        return Regional::FormatNumber(Regional::RoundHalfEven(*perMinute, 3), QStringLiteral("##,##0.000"))
            + QLatin1String(" m");
    return Regional::FormatNumber(Regional::RoundHalfEven(*perMinute * YardsPerMetre, 3), QStringLiteral("0.000"))
        + QLatin1String(" yds");
}

// The charset meta is always written. The refresh meta is added only when self-refresh is set, and
// the refresh text is inserted as given, without escaping.
QString RefreshMeta(const QString &refresh)
{
    const QString charset = QStringLiteral("<meta http-equiv=Content-Type content=text/html; charset=iso-8859-1>");
    if (!SelfRefresh())
        return charset;
    return charset + QLatin1String("<meta http-equiv=refresh content=") + refresh + QLatin1String(">");
}

QStringList CountLines(float basketedCount)
{
    // This is an exact float comparison: any non-zero count, even a fraction, writes the line.
    // Returning an empty list lets the caller append unconditionally.
    if (basketedCount == 0)
        return {};
    return {QStringLiteral("  <tr>"),
            QLatin1String("    <td width=35%><b>") + Label("Gesamt gesetzt:") + QLatin1Char(' ')
                + Regional::SingleText(basketedCount) + QLatin1Char(' ') + Label("Tauben") + QLatin1String("</b></td>"),
            QStringLiteral("    <td width=30%>&nbsp;</td>"),
            QStringLiteral("    <td width=35%>&nbsp;</td>"),
            QStringLiteral("  </tr>")};
}

QStringList ListHeadLines()
{
    // Closes the head table opened by WriteHtmlHead and opens the list table. Its six heading
    // cells match the six-column rule row below them.
    return {QStringLiteral("</table>"),
            QStringLiteral("<br><br>"),
            QStringLiteral("<table width=100% border=0 cellspacing=0>"),
            QStringLiteral("  <tr>"),
            QStringLiteral("    <td width=8%>"),
            QLatin1String("      <div align=right><b>") + Label("Rang") + QLatin1String("</b></div>"),
            QStringLiteral("    </td>"),
            QStringLiteral("    <td width=2%>&nbsp;</td>"),
            QLatin1String("    <td width=19%><b>") + Label("Taubennummer") + QLatin1String("</b></td>"),
            QLatin1String("    <td width=30%><b>") + Label("Zuechtername") + QLatin1String("</b></td>"),
            QStringLiteral("    <td width=15%>"),
            QLatin1String("      <div align=right><b>") + Label("Ankunftszeit") + QLatin1String("</b></div>"),
            QStringLiteral("    </td>"),
            QStringLiteral("    <td width=26%>"),
            QLatin1String("      <div align=right><b>") + Label("Geschwindigkeit") + QLatin1String("</b></div>"),
            QStringLiteral("    </td>"),
            QStringLiteral("  </tr>"),
            QStringLiteral("  <tr>"),
            QStringLiteral("    <td colspan=6 height=3>"),
            QStringLiteral("      <hr size=1 noshade>"),
            QStringLiteral("    </td>"),
            QStringLiteral("  </tr>")};
}

} // namespace

bool WriteHtmlHead(QIODevice &page, const QString &releasePlace, const QString &releaseTime,
                   const QString &distance, const QString &refresh, float basketedCount)
{
    // The flag is raised before writing, so it stays raised even when the write below fails.
    RankPageChanged = true;
    QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Rangliste</title>"),
        RefreshMeta(refresh),
        QStringLiteral("<meta name=google value=notranslate>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=#FFFFFF text=#000000>"),
        QStringLiteral("<font face=Courier, Courier New, Mono>"),
        QStringLiteral("<table width=100% border=0>"),
        QStringLiteral("  <tr>"),
        QLatin1String("    <td width=35%><div align=left><img src=") + QLatin1String(RankPageLogoAddress)
            + QLatin1String(" width=238 height=49></div></td>"),
        QStringLiteral("    <td width=30%>"),
        QLatin1String("      <div align=center valign=bottom><b>") + Label("Rangliste") + QLatin1String("</b></div>"),
        QStringLiteral("    </td>"),
        QStringLiteral("    <td width=35%>"),
        QLatin1String("      <div align=right valign=bottom><b>") + Label("Datum") + QLatin1String(": ")
            + Regional::ShortDate(QDate::currentDate()) + QLatin1String("</b></div>"),
        QStringLiteral("    </td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("  <tr>"),
        QLatin1String("    <td width=35%><b>") + Label("Auflassort") + QLatin1String(": ") + HtmlText(releasePlace)
            + QLatin1String("</b></td>"),
        QStringLiteral("    <td width=30%>&nbsp;</td>"),
        QStringLiteral("    <td width=35%>"),
        QLatin1String("      <div align=right><b>") + Label("Uhrzeit") + QLatin1String(": ")
            + Regional::LongTime(QTime::currentTime()) + QLatin1String("</b></div>"),
        QStringLiteral("    </td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("  <tr>"),
        QLatin1String("    <td width=35%><b>") + Label("Auflass") + QLatin1String(": ") + HtmlText(releaseTime)
            + QLatin1String("</b></td>"),
        QStringLiteral("    <td width=30%></td>"),
        QStringLiteral("    <td width=35%><b></b></td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("  <tr>"),
        QLatin1String("    <td width=35%><b>") + Label("Entfernung") + QLatin1String(": ") + DistanceCell(distance)
            + QLatin1String("</b></td>"),
        QStringLiteral("    <td width=30%>&nbsp;</td>"),
        QStringLiteral("    <td width=35%>&nbsp;</td>"),
        QStringLiteral("  </tr>")};
    // The count line must come before the list head, because ListHeadLines begins by closing the
    // head table.
    lines += CountLines(basketedCount);
    lines += ListHeadLines();
    return WriteLines(page, lines);
}

bool WriteHtmlRow(QIODevice &page, const QString &rank, const QString &ring, const QString &breeder,
                  const QString &arrival, const QString &speed)
{
    // rank goes in unescaped because it may carry RankPageGreyRank markup, while the other texts
    // pass through HtmlText.
    const QStringList lines{
        QStringLiteral("  <tr>"),
        QStringLiteral("    <td width=8%>"),
        QLatin1String("      <div align=right>") + rank + QLatin1String("</div>"),
        QStringLiteral("    </td>"),
        QStringLiteral("    <td width=3%>&nbsp;</td>"),
        QLatin1String("    <td width=22%>") + HtmlText(ring) + QLatin1String("</td>"),
        QLatin1String("    <td width=22%>") + HtmlText(breeder) + QLatin1String("</td>"),
        QStringLiteral("    <td width=22% align=right>"),
        QLatin1String("      <div align=right>") + HtmlText(arrival) + QLatin1String("</div>"),
        QStringLiteral("    </td>"),
        QStringLiteral("    <td width=23%>"),
        QLatin1String("      <div align=right>") + SpeedCell(speed) + QLatin1String("</td>")};
    if (!WriteLines(page, lines))
        return false;
    // Unlike the head, a row raises the flag only after it was fully written.
    RankPageChanged = true;
    return true;
}

bool WriteHtmlListEnd(QIODevice &page)
{
    const QStringList lines{
        QStringLiteral("</table>"),
        QStringLiteral("<table width=100% border=0 cellspacing=0>"),
        QStringLiteral("  <tr>"),
        QStringLiteral("    <td width=100%>"),
        QStringLiteral("      <td>&nbsp;</td>"),
        QStringLiteral("    </td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("  <tr>"),
        QStringLiteral("    <td width=100%>"),
        QLatin1String("      <div align=center>") + Label("--- Ende der Platzierungen ---") + QLatin1String("</b></div>"),
        QStringLiteral("    </td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("  <tr>"),
        QStringLiteral("    <td width=100%>"),
        QStringLiteral("      <td>&nbsp;</td>"),
        QStringLiteral("    </td>"),
        QStringLiteral("  </tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<table width=100% border=0 cellspacing=0>")};
    if (!WriteLines(page, lines))
        return false;
    RankPageChanged = true;
    return true;
}

bool WriteHtmlEnd(QIODevice &page)
{
    if (!WriteLines(page, {QStringLiteral("</table>"), QStringLiteral("</font>"), QStringLiteral("</body>"),
                           QStringLiteral("</html>")}))
        return false;
    // The flag is cleared only after a complete write; a failed write leaves it as it was.
    RankPageChanged = false;
    return true;
}

QString RankPageGreyRank(qint32 position)
{
    return QLatin1String("<font color='#CCCCCC'>") + QString::number(position) + QLatin1String("</font>");
}

bool RankPageWantsGreyRows()
{
    // The value is upper-cased first, so "false" and "False" also match; a missing key reads as
    // empty and gives no grey rows.
    return FtpSettingsIni()
               .GetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), QString())
               .toUpper()
        == QLatin1String("FALSE");
}

QString HtmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The loop goes over code points, not UTF-16 units, so a surrogate pair is handled as one
    // character.
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&': out += QLatin1String("&amp;"); continue;
        case U'<': out += QLatin1String("&lt;"); continue;
        case U'>': out += QLatin1String("&gt;"); continue;
        case U'"': out += QLatin1String("&quot;"); continue;
        default: break;
        }
        // ASCII is copied as is. This also means a literal '?' never reaches the encodeChar test
        // below, so a '?' answer from it can only mean the character has no Windows-1252 byte.
        if (c < 0x80) {
            out += QChar(char16_t(c));
            continue;
        }
        const QString character = QString::fromUcs4(&c, 1);
        // Code points above 0xFFFF always become references: U+1F600 is written "&#128512;". Below
        // that, a character becomes a reference only when encodeChar answers '?' for it; for
        // U+4E2D that reference would be "&#20013;".
        if (c > 0x7F && (c > 0xFFFF || Win1252::encodeChar(character.at(0)) == '?'))
            out += QLatin1String("&#") + QString::number(quint32(c)) + QLatin1Char(';');
        else
            out += character;
    }
    return out;
}
