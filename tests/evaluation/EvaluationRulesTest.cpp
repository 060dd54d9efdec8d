/*
 * Tests the flight evaluation rules: ranking and ace points of arrivals, prize counts from
 * settings and flight codes, and live prize limits. It also covers lags behind the first bird,
 * flight minutes with night neutralisation, and speed and arrival texts. Most checks are RuleCase
 * entries, each a name, a lambda producing text and the expected text, run as one parameterised
 * test per entry. EvaluateFlight is then checked column by column, and the settings readers
 * against a temporary settings file.
 */
#include "evaluation/EvaluationRules.h"

#include "data/Global.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace {

// A text not in the form "yyyy-MM-dd HH:mm:ss" gives an invalid QDateTime.
QDateTime At(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The whole part is fixed and the fraction carries the hundredths. As a float the fraction is
// inexact: SecOf(67) has the fraction 0.669921875 and SecOf(7) 0.0703125, which is why SecFraction
// and ExactHundredths read differently.
float SecOf(int hundredths)
{
    return float(12345 + hundredths / 100.0);
}

// Evaluates arrivals "yyyy-MM-dd HH:mm:ss" with their hundredths on a flight released at 08:00
// over 300 km with P prize places.
QVector<ArrivalResult> Evaluate(const QList<QPair<const char *, int>> &arrivals, float prizeCount)
{
    QVector<ArrivalInput> inputs;
    for (const auto &[time, hundredths] : arrivals)
        inputs.append({At(time), SecOf(hundredths)});
    // The release is at 08:00, and 300000 is the 300 km distance in metres.
    return EvaluateFlight({At("2024-06-01 08:00:00"), 300000, prizeCount, true}, inputs);
}

// Ranks in input order, joined with spaces.
QString Ranks(const QVector<ArrivalResult> &results)
{
    QStringList out;
    for (const ArrivalResult &r : results)
        out << QString::number(r.rang);
    return out.join(QLatin1Char(' '));
}

// Ace points in input order, joined with spaces, with QString::number's default six significant
// digits.
QString Points(const QVector<ArrivalResult> &results)
{
    QStringList out;
    for (const ArrivalResult &r : results)
        out << QString::number(r.aspunkte);
    return out.join(QLatin1Char(' '));
}

// Position counts from 1 along the list, and ranks.at(position - 1) is the rank there. With P=3
// and ranks {1, 2, 3, 3}, the fourth bird shares rank 3 yet gets 0, because the cut goes by
// position.
QString AcePointsOf(float prizeCount, const QList<qint32> &ranks)
{
    QStringList out;
    for (int position = 1; position <= ranks.size(); ++position)
        out << QString::number(AcePoints(prizeCount, position, ranks.at(position - 1)));
    return out.join(QLatin1Char(' '));
}

// The arguments are the texts Aktiv, WerteStueck, Stueck and Prozent in that order, the same keys
// the settings file holds.
PrizeSettings Prizes(const char *aktiv, const char *werteStueck, const char *stueck, const char *prozent)
{
    return {QString::fromLatin1(aktiv), QString::fromLatin1(werteStueck), QString::fromLatin1(stueck),
            QString::fromLatin1(prozent)};
}

// Seven significant digits hide float noise, so AcePoints(32, 4, 4) shows 90.62 and 60.5 s as
// minutes shows 1.008333.
QString Num(double value)
{
    return QString::number(value, 'g', 7);
}

// Each case pairs a name with a lambda that runs only inside its own test, so a failing
// computation is reported under that name.
struct RuleCase
{
    const char *name;
    std::function<QString()> actual;
    const char *expected;
};

// 480 minutes is the night from 22:00 to 06:00, as NeutralMinutes gives for those times.
const NightSettings kNight2200To0600{true, 480};

// The worked examples of the rules, and the cases where the rules were made sound.
const RuleCase kRuleCases[] = {
    {"equal times share a place", [] { return Ranks(Evaluate({{"2024-06-01 10:00:00", 50}, {"2024-06-01 10:00:00", 50}, {"2024-06-01 10:00:01", 0}}, 0)); }, "1 1 3"},
    {"three equal times", [] { return Ranks(Evaluate({{"2024-06-01 10:00:00", 50}, {"2024-06-01 10:00:00", 50}, {"2024-06-01 10:00:00", 50}, {"2024-06-01 10:00:02", 0}}, 0)); }, "1 1 1 4"},
    {"one hundredth apart", [] { return Ranks(Evaluate({{"2024-06-01 10:00:00", 50}, {"2024-06-01 10:00:00", 51}}, 0)); }, "1 2"},
    {"same clock time on another day is no tie", [] { return Ranks(Evaluate({{"2024-06-01 10:00:00", 50}, {"2024-06-02 10:00:00", 50}}, 0)); }, "1 2"},
    {"ties share ace points", [] { return Points(Evaluate({{"2024-06-01 12:00:00", 50}, {"2024-06-01 12:00:00", 50}, {"2024-06-01 12:00:01", 0}}, 3)); }, "100 100 33.33"},
    {"ace cut by position, P=3", [] { return AcePointsOf(3, {1, 2, 3, 3}); }, "100 66.67 33.33 0"},
    {"ace cut by position, P=2", [] { return AcePointsOf(2, {1, 2, 2}); }, "100 50 0"},
    {"ace points P=10", [] { return QStringList{Num(AcePoints(10, 1, 1)), Num(AcePoints(10, 2, 2)), Num(AcePoints(10, 10, 10))}.join(' '); }, "100 90 10"},
    {"ace points half to even", [] { return Num(AcePoints(32, 4, 4)); }, "90.62"},
    {"no prizes, no ace points", [] { return Num(AcePoints(0, 1, 1)); }, "0"},
    {"P10 of 7 basketed", [] { return Num(PrizeCount(Prizes("True", "", "", ""), 7, "P10")); }, "1"},
    {"P25 of 20 basketed", [] { return Num(PrizeCount(Prizes("True", "", "", ""), 20, "P25")); }, "5"},
    {"P25 of 30 rounds up", [] { return Num(PrizeCount(Prizes("True", "", "", ""), 30, "P25")); }, "8"},
    {"T50 of 30 basketed", [] { return Num(PrizeCount(Prizes("True", "", "", ""), 30, "T50")); }, "30"},
    {"T5 of 30 basketed", [] { return Num(PrizeCount(Prizes("True", "", "", ""), 30, "T5")); }, "5"},
    {"Stueck 5 of 30", [] { return Num(PrizeCount(Prizes("True", "True", "5", "25"), 30, "")); }, "5"},
    {"Stueck 40 of 30", [] { return Num(PrizeCount(Prizes("True", "True", "40", "25"), 30, "")); }, "30"},
    {"Stueck 0 gives no prizes", [] { return Num(PrizeCount(Prizes("True", "True", "0", "25"), 30, "")); }, "0"},
    {"25 % of 40 is exact", [] { return Num(PrizeCount(Prizes("True", "False", "", "25"), 40, "")); }, "10"},
    {"25 % of 10, ranking", [] { return Num(PrizeCount(Prizes("True", "False", "", "25"), 10, "")); }, "3"},
    {"25 % of 10, live list", [] { return Num(LivePrizeLimit(MakeLivePrizeRule(Prizes("True", "False", "", "25"), false), 10)); }, "2"},
    {"25 % of 30, live list", [] { return Num(LivePrizeLimit(MakeLivePrizeRule(Prizes("True", "False", "", "25"), false), 30)); }, "8"},
    {"Aktiv lower case, ranking", [] { return Num(PrizeCount(Prizes("true", "False", "", "25"), 10, "")); }, "0"},
    {"Aktiv lower case, live list", [] { return QString::number(IsLivePrizeRow(MakeLivePrizeRule(Prizes("true", "False", "", "25"), false), 3, 10)); }, "0"},
    {"live count mode", [] { return Num(LivePrizeLimit(MakeLivePrizeRule(Prizes("TRUE", "true", "4", "25"), false), 30)); }, "4"},
    {"live Stueck 0 counts by percent", [] { return Num(LivePrizeLimit(MakeLivePrizeRule(Prizes("True", "True", "0", "50"), false), 10)); }, "5"},
    {"live Prozent 0 counts 25 %", [] { return Num(LivePrizeLimit(MakeLivePrizeRule(Prizes("True", "False", "", "0"), false), 40)); }, "10"},
    {"training marks no prizes", [] { return QString::number(IsLivePrizeRow(MakeLivePrizeRule(Prizes("True", "True", "1", ""), true), 5, 10)); }, "1"},
    {"lag borrows a second", [] { const auto r = TimeToFirst(At("2024-06-01 12:00:00"), SecOf(67), At("2024-06-01 12:00:05"), SecOf(45)); return r.time2first + ' ' + Num(r.sec2first); }, "+00:00:04 0.78"},
    {"lag of a tie", [] { const auto r = TimeToFirst(At("2024-06-01 12:00:00"), SecOf(67), At("2024-06-01 12:00:00"), SecOf(67)); return r.time2first + ' ' + Num(r.sec2first); }, "+00:00:00 0"},
    {"lag beyond a day", [] { return TimeToFirst(At("2024-06-01 12:00:00"), SecOf(0), At("2024-06-02 13:00:00"), SecOf(0)).time2first; }, "+25:00:00"},
    {"flight minutes over a night", [] { return Num(FlightMinutes(At("2024-06-01 06:00:00"), At("2024-06-02 07:00:00"), SecOf(0))); }, "1500"},
    {"night neutralised", [] { return Num(NightNeutralisation(1500, QDate(2024, 6, 1), QDate(2024, 6, 2), kNight2200To0600)); }, "1020"},
    {"neutralisation off", [] { return Num(NightNeutralisation(1500, QDate(2024, 6, 1), QDate(2024, 6, 2), {false, 480})); }, "1500"},
    {"neutral night 22:00-06:00", [] { return Num(NeutralMinutes("22:00:00", "06:00:00")); }, "480"},
    {"neutral night 06:00-22:00", [] { return Num(NeutralMinutes("06:00", "22:00")); }, "2400"},
    {"neutral night unset", [] { return Num(NeutralMinutes("", "")); }, "1440"},
    {"hundredths, fraction reading", [] { return Num(SecFraction(SecOf(7))); }, "0.0703125"},
    {"hundredths, exact reading", [] { return Num(ExactHundredths(SecOf(7))); }, "0.07"},
    {"flight minutes with hundredths", [] { return Num(FlightMinutes(At("2024-06-01 08:00:00"), At("2024-06-01 08:01:00"), SecOf(50))); }, "1.008333"},
    {"arrival text", [] { return ArrivalText(QTime(14, 3, 7), SecOf(25)); }, "14:03:07,25"},
    {"arrival text without hundredths", [] { return ArrivalText(QTime(9, 0, 0), SecOf(0)); }, "09:00:00,00"},
    {"live speed without decimals", [] { return LiveSpeedText(600000, 500, true); }, "1200"},
    {"live speed in yards", [] { return LiveSpeedText(600000, 500, false); }, "1311,6"},
    {"live speed padded", [] { return LiveSpeedText(12345, 10, true); }, "1234,500"},
    {"live speed cut, not rounded", [] { return LiveSpeedText(123456789, 100000, true); }, "1234,567"},
    {"live speed cut, then yards", [] { return LiveSpeedText(123456789, 100000, false); }, "1349,381731"},
    {"live speed below 1 without zero", [] { return LiveSpeedText(1, 2, true, false); }, ",500"},
    {"live speed without distance", [] { return LiveSpeedText(0, 500, true); }, ""},
    {"live speed without flying time", [] { return LiveSpeedText(600000, 0, true); }, ""},
    {"live speed of a neutralised early bird", [] { return LiveSpeedText(600000, NightNeutralisation(100, QDate(2024, 6, 1), QDate(2024, 6, 2), kNight2200To0600), true); }, ""},
    {"ranking speed", [] { return Num(RankingSpeed(300000, 250, true)); }, "1200"},
    {"ranking speed in yards", [] { return Num(RankingSpeed(300000, 250, false)); }, "1311.6"},
    {"ranking speed before the release", [] { return Num(RankingSpeed(300000, -1, true)); }, "0"},
};

class EvaluationRuleCase : public ::testing::TestWithParam<RuleCase>
{
};

// Worked results among the cases: 06:00 to 07:00 the next day is 1500 minutes, and less 480
// neutral minutes gives 1020. The lag from 12:00:00,67 to 12:00:05,45 borrows a second, giving
// +00:00:04 and 0.78. Percent prize counts round 2.5 up to 3 for the ranking, while live limits
// give 2 for 2.5 and 8 for 7.5. Live speed 12345 / 10 is padded to "1234,500", and 1234.56789 is
// cut to "1234,567".
TEST_P(EvaluationRuleCase, GivesTheWorkedResult)
{
    EXPECT_EQ(GetParam().actual(), QString::fromUtf8(GetParam().expected));
}

// Every character outside A-Z, a-z and 0-9 in a case name becomes "_", because test names may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, EvaluationRuleCase, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

TEST(EvaluateFlight, WritesEveryColumnOfAFlight)
{
    // Released 08:00:00 over 300 km; four birds, the second and third tied; P = 3.
    const QVector<ArrivalResult> r = Evaluate({{"2024-06-01 12:10:00", 67},
                                               {"2024-06-01 12:10:05", 45},
                                               {"2024-06-01 12:10:05", 45},
                                               {"2024-06-01 12:20:00", 0}},
                                              3);
    ASSERT_EQ(r.size(), 4);
    // Flying time is 12:10:00 − 08:00:00 = 250 minutes plus the float fraction 0.669921875 s, and
    // speed is metres per minute.
    EXPECT_NEAR(r[0].speed, 300000 / ((250 * 60 + 0.669921875) / 60), 1e-9);
    EXPECT_EQ(Ranks(r), QStringLiteral("1 2 2 4"));
    // With P = 3, the tied second and third birds both get the points of place 2, and the fourth
    // gets 0.
    EXPECT_EQ(Points(r), QStringLiteral("100 66.67 66.67 0"));
    EXPECT_EQ(r[0].ankunft, QStringLiteral("12:10:00,67"));
    EXPECT_EQ(r[3].ankunft, QStringLiteral("12:20:00,00"));
    EXPECT_FALSE(r[0].hasLag);
    // 12:10:05,45 − 12:10:00,67 gives 5 s less 0,22 s, so the lag shows 4 whole seconds and 0.78.
    EXPECT_EQ(r[1].time2first, QStringLiteral("+00:00:04"));
    EXPECT_FLOAT_EQ(r[1].sec2first, 0.78f);
    // 12:20:00,00 − 12:10:00,67 is 9 min 59,33 s.
    EXPECT_EQ(r[3].time2first, QStringLiteral("+00:09:59"));
    EXPECT_FLOAT_EQ(r[3].sec2first, 0.33f);
}

TEST(EvaluateFlight, GivesNoSpeedsWithoutDistance)
{
    // With distance 0 the speed stays 0, yet rank and ace points are still given: one bird with P
    // = 1 gets 100.
    const QVector<ArrivalResult> r = EvaluateFlight({At("2024-06-01 08:00:00"), 0, 1, true},
                                                    {{At("2024-06-01 10:00:00"), SecOf(0)}});
    EXPECT_EQ(r[0].speed, 0);
    EXPECT_EQ(r[0].rang, 1);
    EXPECT_EQ(r[0].aspunkte, 100);
}

TEST(EvaluationSettings, AreReadFromTheSettingsFile)
{
    TempProgramFolder folder;
    folder.write(QStringLiteral("Corvana.ini"),
                 "[Preistauben]\r\nAktiv=True\r\nWerteStueck=False\r\nStueck=3\r\nProzent=20\r\n"
                 "[Options]\r\nNeutralZeit=1\r\nNeutralAnfang=21:30:00\r\nNeutralEnde=05:45:00\r\n");
    // Prozent 20 of 50 basketed gives 10 prizes; Stueck 3 is passed over because WerteStueck is
    // False.
    const PrizeSettings prizes = ReadPrizeSettings();
    EXPECT_EQ(PrizeCount(prizes, 50, QString()), 10);
    const NightSettings night = ReadNightSettings();
    EXPECT_TRUE(night.on);
    // The night from 21:30 to 05:45 is 8 h 15 min, which is 495 minutes.
    EXPECT_EQ(night.neutralMinutes, 495);

    // The file is rewritten without a Preistauben section and the readers pick up the change;
    // without Aktiv even flight code T5 gives no prizes.
    folder.write(QStringLiteral("Corvana.ini"), "[Options]\r\nNeutralZeit=0\r\n");
    EXPECT_FALSE(ReadNightSettings().on);
    EXPECT_EQ(PrizeCount(ReadPrizeSettings(), 50, QStringLiteral("T5")), 0);
}

} // namespace
