/*
 * Tests the HTML rank page writer, which writes CRLF-ended lines into any QIODevice. The global
 * RankPageChanged flag is set by writing the head and the list end and cleared by writing the page
 * end. Distance and speed follow the Geschwindigkeit setting in FTP_Dir.ini and
 * Global::MetricUnits, and grey ranks depend on NurPreiseHtm. SetUp picks metric units, clears the
 * flag and opens an in-memory buffer. The tests compare whole byte sequences after masking the
 * clock values.
 */
#include "publishing/RankPage.h"

#include "data/Global.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

namespace {

QByteArray Lines(const QStringList &lines)
{
    // Joins with CRLF and adds a final CRLF, matching how the writer ends every line, then
    // converts to Latin-1 bytes.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The head of a prize flight from Ostdorf, 123456 m, 250 basketed, metres display, no refresh;
// the date and time lines carry the placeholders DATE and TIME.
QStringList ExpectedHead()
{
    // 62 lines in all; the training test subtracts the five lines of the Gesamt gesetzt row from
    // this count.
    return {
        "<html>",
        "<head>",
        "<title>Rangliste</title>",
        "<meta http-equiv=Content-Type content=text/html; charset=iso-8859-1>",
        "<meta name=google value=notranslate>",
        "</head>",
        "<body bgcolor=#FFFFFF text=#000000>",
        "<font face=Courier, Courier New, Mono>",
        "<table width=100% border=0>",
        "  <tr>",
        QStringLiteral("    <td width=35%><div align=left><img src=%1 width=238 height=49></div></td>")
            .arg(QLatin1String(RankPageLogoAddress)),
        "    <td width=30%>",
        "      <div align=center valign=bottom><b>Rangliste</b></div>",
        "    </td>",
        "    <td width=35%>",
        "      <div align=right valign=bottom><b>Datum: DATE</b></div>",
        "    </td>",
        "  </tr>",
        "  <tr>",
        "    <td width=35%><b>Auflassort: Ostdorf</b></td>",
        "    <td width=30%>&nbsp;</td>",
        "    <td width=35%>",
        "      <div align=right><b>Uhrzeit: TIME</b></div>",
        "    </td>",
        "  </tr>",
        "  <tr>",
        "    <td width=35%><b>Auflass: 04.05.2024 07:30:00</b></td>",
        "    <td width=30%></td>",
        "    <td width=35%><b></b></td>",
        "  </tr>",
        "  <tr>",
        "    <td width=35%><b>Entfernung: 123456 m</b></td>",
        "    <td width=30%>&nbsp;</td>",
        "    <td width=35%>&nbsp;</td>",
        "  </tr>",
        "  <tr>",
        "    <td width=35%><b>Gesamt gesetzt: 250 Tauben</b></td>",
        "    <td width=30%>&nbsp;</td>",
        "    <td width=35%>&nbsp;</td>",
        "  </tr>",
        "</table>",
        "<br><br>",
        "<table width=100% border=0 cellspacing=0>",
        "  <tr>",
        "    <td width=8%>",
        "      <div align=right><b>Rang</b></div>",
        "    </td>",
        "    <td width=2%>&nbsp;</td>",
        "    <td width=19%><b>Taubennummer</b></td>",
        "    <td width=30%><b>Zuechtername</b></td>",
        "    <td width=15%>",
        "      <div align=right><b>Ankunftszeit</b></div>",
        "    </td>",
        "    <td width=26%>",
        "      <div align=right><b>Geschwindigkeit</b></div>",
        "    </td>",
        "  </tr>",
        "  <tr>",
        "    <td colspan=6 height=3>",
        "      <hr size=1 noshade>",
        "    </td>",
        "  </tr>"};
}

// The speed cell's div is closed only by </td>, as the writer emits it.
QStringList ExpectedRow(const QString &rank, const QString &ring, const QString &breeder, const QString &arrival,
                        const QString &speedCell)
{
    return {"  <tr>",
            "    <td width=8%>",
            "      <div align=right>" + rank + "</div>",
            "    </td>",
            "    <td width=3%>&nbsp;</td>",
            "    <td width=22%>" + ring + "</td>",
            "    <td width=22%>" + breeder + "</td>",
            "    <td width=22% align=right>",
            "      <div align=right>" + arrival + "</div>",
            "    </td>",
            "    <td width=23%>",
            "      <div align=right>" + speedCell + "</td>"};
}

// The page's bytes with today's date and the time of day replaced by DATE and TIME.
QByteArray WithoutClock(const QByteArray &page)
{
    QString text = QString::fromLatin1(page);
    // Only these digit patterns are replaced, so the other date and time lines stay compared as
    // written.
    text.replace(QRegularExpression(QStringLiteral("Datum: \\d\\d\\.\\d\\d\\.\\d{4}")), QStringLiteral("Datum: DATE"));
    text.replace(QRegularExpression(QStringLiteral("Uhrzeit: \\d\\d:\\d\\d:\\d\\d")), QStringLiteral("Uhrzeit: TIME"));
    return text.toLatin1();
}

class RankPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Global::MetricUnits = true;
        RankPageChanged = false;
        page.open(QIODevice::WriteOnly);
    }
    // Writes the FTP_Dir.ini settings that the writer reads.
    void SetFtpSettings(const QByteArray &ini) { folder.write(QStringLiteral("FTP_Dir.ini"), ini); }

    TempProgramFolder folder;
    QBuffer page;
};

TEST_F(RankPageTest, HeadIsWrittenByteForByte)
{
    EXPECT_TRUE(WriteHtmlHead(page, QStringLiteral("Ostdorf"), QStringLiteral("04.05.2024 07:30:00"),
                              QStringLiteral("123456"), QStringLiteral("20"), 250));
    EXPECT_EQ(WithoutClock(page.data()), Lines(ExpectedHead()));
    EXPECT_TRUE(RankPageChanged);
}

TEST_F(RankPageTest, HeadRefreshesItselfAndLeavesTheCountOutForTraining)
{
    SetFtpSettings("[FTP-Upload]\r\nAutoPreisliste=true\r\n");
    // "Training" with a count of 0: the refresh meta is appended to the content type line and the
    // Gesamt gesetzt row is dropped, leaving 62 - 5 = 57 line ends.
    WriteHtmlHead(page, QStringLiteral("Training"), QStringLiteral("Training"), QStringLiteral("0"), QStringLiteral("20"), 0);
    const QString text = QString::fromLatin1(page.data());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n<meta http-equiv=Content-Type content=text/html; charset=iso-8859-1>"
                                             "<meta http-equiv=refresh content=20>\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Gesamt gesetzt")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 62 - 5);
}

struct UnitCase
{
    const char *geschwindigkeit;
    bool metric;
    const char *distanceCell;
    const char *speedCell;
};

class RankPageUnits : public RankPageTest, public ::testing::WithParamInterface<UnitCase>
{
};

TEST_P(RankPageUnits, DistanceAndSpeedFollowTheDisplaySetting)
{
    // Geschwindigkeit=km shows km or miles, while "m" or any other value, even "KM", shows metres
    // or yards; MetricUnits picks metric or imperial.
    SetFtpSettings(QByteArray("[FTP-HTMAnsicht]\r\nGeschwindigkeit=") + GetParam().geschwindigkeit + "\r\n");
    Global::MetricUnits = GetParam().metric;
    WriteHtmlHead(page, QStringLiteral("Ostdorf"), QString(), QStringLiteral("123456"), QStringLiteral("20"), 0);
    const QByteArray head = page.data();
    EXPECT_TRUE(head.contains(QByteArray("<b>Entfernung: ") + GetParam().distanceCell + "</b></td>\r\n")) << head.constData();

    page.close();
    page.setData(QByteArray());
    page.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteHtmlRow(page, "1", "DV-0123-24-5", "Meier", "14:03:07,25", "1234,5678"));
    EXPECT_TRUE(page.data().endsWith(QByteArray("      <div align=right>") + GetParam().speedCell + "</td>\r\n"));
}

// Worked numbers: 123456 m is 123,456 km, 76,712 mls (divided by 1609.344) or 134937,408 yds
// (times 1.093). A speed of 1234,5678 becomes 1,2346 km, 0,7671 mls, 1.234,568 m with a dot for
// thousands, or 1349,383 yds.
INSTANTIATE_TEST_SUITE_P(Units, RankPageUnits,
                         ::testing::Values(UnitCase{"km", true, "123,456 km", "1,2346 km"},
                                           UnitCase{"km", false, "76,712 mls", "0,7671 mls"},
                                           UnitCase{"m", true, "123456 m", "1.234,568 m"},
                                           UnitCase{"m", false, "134937,408 yds", "1349,383 yds"},
                                           UnitCase{"KM", true, "123456 m", "1.234,568 m"}),
                         [](const ::testing::TestParamInfo<UnitCase> &info) {
                             // Case names come from the setting and the unit, e.g. "m_yards".
                             return std::string(info.param.geschwindigkeit) + (info.param.metric ? "_metric" : "_yards");
                         });

TEST_F(RankPageTest, RowsListEndAndClosingLines)
{
    ASSERT_TRUE(WriteHtmlRow(page, "1", "DV-0123-24-5", "Meier", "14:03:07,25", "1200"));
    // The flag is cleared here to show that writing the list end sets it again.
    RankPageChanged = false;
    ASSERT_TRUE(WriteHtmlListEnd(page));
    EXPECT_TRUE(RankPageChanged);
    ASSERT_TRUE(WriteHtmlRow(page, RankPageGreyRank(4), "NL-77", "Smit", "14:05:00,00", ""));
    ASSERT_TRUE(WriteHtmlEnd(page));
    // Writing the page end clears the flag.
    EXPECT_FALSE(RankPageChanged);

    // "1200" in the default metric metres display becomes "1.200,000 m".
    QStringList expected = ExpectedRow("1", "DV-0123-24-5", "Meier", "14:03:07,25", "1.200,000 m");
    expected += {"</table>",
                 "<table width=100% border=0 cellspacing=0>",
                 "  <tr>",
                 "    <td width=100%>",
                 "      <td>&nbsp;</td>",
                 "    </td>",
                 "  </tr>",
                 "  <tr>",
                 "    <td width=100%>",
                 "      <div align=center>--- Ende der Platzierungen ---</b></div>",
                 "    </td>",
                 "  </tr>",
                 "  <tr>",
                 "    <td width=100%>",
                 "      <td>&nbsp;</td>",
                 "    </td>",
                 "  </tr>",
                 "</table>",
                 "<table width=100% border=0 cellspacing=0>"};
    // A flight without a distance: the speed cell stays empty.
    expected += ExpectedRow("<font color='#CCCCCC'>4</font>", "NL-77", "Smit", "14:05:00,00", "");
    expected += {"</table>", "</font>", "</body>", "</html>"};
    EXPECT_EQ(page.data(), Lines(expected));
}

TEST_F(RankPageTest, OperatorTextIsEscapedAndWindows1252)
{
    WriteHtmlRow(page, "2", "B<1>&\"2\"", QStringLiteral("Müller & Söhne <Łódź>"), "10:00:00,00", "");
    const QByteArray bytes = page.data();
    EXPECT_TRUE(bytes.contains("<td width=22%>B&lt;1&gt;&amp;&quot;2&quot;</td>"));
    // Characters in Windows-1252 (ü, ö, ó) become single bytes, while Ł and ź become numeric
    // references; &, <, > and " are escaped.
    EXPECT_TRUE(bytes.contains("<td width=22%>M\xFCller &amp; S\xF6hne &lt;&#321;\xF3" "d&#378;&gt;</td>"));
}

TEST_F(RankPageTest, FailedWriteReturnsFalseAndLeavesTheFlag)
{
    QFile readOnly(folder.file(QStringLiteral("Online.htm")));
    folder.write(QStringLiteral("Online.htm"), "x");
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // Writes to a read-only device fail, and the flag stays false.
    EXPECT_FALSE(WriteHtmlRow(readOnly, "1", "A", "B", "C", "1200"));
    EXPECT_FALSE(WriteHtmlListEnd(readOnly));
    EXPECT_FALSE(RankPageChanged);
}

TEST_F(RankPageTest, GreyRowsOnlyWhenNurPreiseHtmIsFalse)
{
    const struct
    {
        const char *ini;
        bool grey;
    } cases[] = {{"", false},
                 {"[FTP-Upload]\r\nNurPreiseHtm=True\r\n", false},
                 {"[FTP-Upload]\r\nNurPreiseHtm=False\r\n", true},
                 {"[FTP-Upload]\r\nNurPreiseHtm=false\r\n", true}};
    for (const auto &c : cases) {
        SetFtpSettings(c.ini);
        EXPECT_EQ(RankPageWantsGreyRows(), c.grey) << c.ini;
    }
}

} // namespace
