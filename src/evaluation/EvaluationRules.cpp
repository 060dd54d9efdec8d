/*
 * Computes per-flight results: flying minutes with optional night neutralisation, speeds, arrival
 * texts, shared ranks, lag behind the first bird, prize counts and ace points. EvaluateFlight ties
 * these together for arrivals given in arrival order, taking the first input as the reference for
 * every lag. ArrivalRanking carries the previous date and text from one call to the next, so its
 * calls must follow that same order. Settings are read as texts from the [Options] and
 * [Preistauben] sections and parsed here. Times are whole clock seconds plus a separate fraction
 * taken from the float sec.
 */
#include "evaluation/EvaluationRules.h"

#include "data/RuntimeError.h"

#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"

#include <QTime>

#include <cmath>
#include <limits>

namespace {

QString Setting(const char *section, const char *key)
{
    return SettingsIni().GetStringValue(QLatin1String(section), QLatin1String(key), QString());
}

// Whole seconds between two wall-clock values (no time-zone rules).
qint64 WholeSeconds(const QDateTime &from, const QDateTime &to)
{
    const qint64 days = from.date().daysTo(to.date());
    // Milliseconds are dropped on each side before subtracting. For example, 23:59:50 to 00:00:10
    // on the next day gives 86400 + 10 - 86390 = 20.
    return days * 86400 + to.time().msecsSinceStartOfDay() / 1000 - from.time().msecsSinceStartOfDay() / 1000;
}

// Minutes after midnight of a time-of-day text; a text that is no time counts as midnight.
qint32 MinuteOfDay(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<QDateTime> value = Regional::ParseDateTime(text);
    if (!value)
        return 0;
    // Only hour and minute count; seconds are ignored.
    return value->time().hour() * 60 + value->time().minute();
}

qint32 ToWhole(double value)
{
    const double rounded = Regional::RoundHalfEven(value);
    // The value is clamped to the qint32 range so the cast cannot overflow.
    if (rounded >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (rounded <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

// n percent of the basketed birds, rounded up to a whole bird.
double PercentOfBasketed(double basketed, double percent)
{
    // For example, 37 basketed at 25 percent gives 9,25, floored to 9 and raised to 10. 200 at 25
    // percent gives exactly 50, which stays.
    double count = std::floor(basketed / 100 * percent);
    if (basketed * percent / 100 != count)
        count += 1;
    return count;
}

double AtMostBasketed(double count, double basketed)
{
    return count > basketed ? basketed : count;
}

// A regional number text with decimals, cut (not rounded) to three of them and padded with
// zeros; a whole number stays as it is.
QString ThreeDecimals(const QString &text, bool zeroBeforeComma)
{
    const qsizetype comma = text.indexOf(Regional::DecimalSeparator);
    if (comma < 0 || text.contains(QLatin1Char('E')))
        return text;
    // The separator and three digits are kept before formatting; for example, "1234,56789" is cut
    // to "1234,567". zeroBeforeComma chooses between "0,5" and ",5".
    const double cut = Regional::ParseNumber(text.left(comma + 4)).value_or(0);
    return Regional::FormatNumber(cut, zeroBeforeComma ? QStringLiteral("0.000") : QStringLiteral(".000"));
}

QString LagText(qint64 seconds)
{
    // Hours do not wrap at 24: 90062 seconds gives "+25:01:02".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    return QStringLiteral("+%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

double SecFraction(float sec)
{
    // The fraction is taken in double; for example, 12.25f gives 0.25.
    const double value = sec;
    return value - std::floor(value);
}

double ExactHundredths(float sec)
{
    return std::round(SecFraction(sec) * 100) / 100;
}

double FlightMinutes(const QDateTime &release, const QDateTime &arrival, float sec)
{
    // Only the fraction of sec is added, not its whole seconds.
    return (double(WholeSeconds(release, arrival)) + SecFraction(sec)) / 60;
}

qint32 NeutralMinutes(const QString &start, const QString &end)
{
    // The night window wraps through midnight. For example, 22:00 (1320) to 06:00 (360) gives 1440
    // + 360 - 1320 = 480.
    return std::abs(1440 + MinuteOfDay(end) - MinuteOfDay(start));
}

NightSettings ReadNightSettings()
{
    NightSettings night;
    // Only the exact text "1" switches neutralisation on.
    night.on = Setting("Options", "NeutralZeit") == QLatin1String("1");
    night.neutralMinutes = NeutralMinutes(Setting("Options", "NeutralAnfang"), Setting("Options", "NeutralEnde"));
    return night;
}

double NightNeutralisation(double flightMinutes, const QDate &releaseDate, const QDate &arrivalDate,
                           const NightSettings &night)
{
    if (!night.on)
        return flightMinutes;
    // One window is subtracted for each calendar day crossed. For example, 900 minutes over one
    // midnight with a 480-minute window gives 420.
    return flightMinutes - double(releaseDate.daysTo(arrivalDate)) * night.neutralMinutes;
}

double LiveFlyingMinutes(const QDateTime &release, const QDateTime &arrival, float sec, const NightSettings &night)
{
    return NightNeutralisation(FlightMinutes(release, arrival, sec), release.date(), arrival.date(), night);
}

double RankingSpeed(double distanceMetres, double minutes, bool metricUnits)
{
    // Zero, negative or NaN distance or minutes give 0.
    if (!(distanceMetres > 0) || !(minutes > 0))
        return 0;
    const double speed = distanceMetres / minutes;
    return metricUnits ? speed : speed * YardsPerMetre;
}

QString LiveSpeedText(double distanceMetres, double minutes, bool metricUnits, bool zeroBeforeComma)
{
    if (!(distanceMetres > 0) || !(minutes > 0))
        return QString();
    // The metric speed is cut to three decimals first; for yards, that cut value is converted and
    // formatted again.
    const QString text = ThreeDecimals(Regional::DoubleText(distanceMetres / minutes), zeroBeforeComma);
    if (metricUnits)
        return text;
    return Regional::DoubleText(Regional::ParseNumber(text).value_or(0) * YardsPerMetre);
}

qint32 TypedDistanceMetres(const QString &typed, bool metricUnits)
{
    const std::optional<double> number = Regional::ParseNumber(typed);
    if (!number)
        throw RuntimeError::typeMismatch();
    // The value must fit a Long. Yards are converted to metres, and the round trip through "#,###"
    // turns the result into whole metres. A result that does not parse back gives 0.
    const std::optional<qint32> whole = Regional::ToLong(*number);
    if (!whole)
        throw RuntimeError::overflow();
    const double metres = metricUnits ? *whole : *whole * MetresPerYard;
    return qint32(Regional::ParseNumber(Regional::FormatNumber(metres, QStringLiteral("#,###"))).value_or(0));
}

QString ArrivalText(const QTime &arrival, float sec)
{
    const QString clock = arrival.isValid() ? Regional::LongTime(arrival) : QString();
    return clock + Regional::FormatNumber(SecFraction(sec), QStringLiteral(".00"));
}

qint32 ArrivalRanking::next(const QDate &arrivalDate, const QString &arrivalText)
{
    ++m_position;
    // position counts every call, but rank moves up to it only when the date or text changes.
    // Arrival texts A, A, B on one day give ranks 1, 1, 3.
    if (m_position == 1 || arrivalText != m_previousText || arrivalDate != m_previousDate)
        m_rank = m_position;
    m_previousDate = arrivalDate;
    m_previousText = arrivalText;
    return m_rank;
}

PrizeSettings ReadPrizeSettings()
{
    return {Setting("Preistauben", "Aktiv"), Setting("Preistauben", "WerteStueck"), Setting("Preistauben", "Stueck"),
            Setting("Preistauben", "Prozent")};
}

float PrizeCount(const PrizeSettings &settings, double basketed, const QString &acePointText)
{
    if (!FlagSetExactly(settings.aktiv))
        return 0;
    // A per-flight ace-point text overrides the settings. A leading 'T' means a count capped at
    // basketed; otherwise the rest is a percentage rounded up.
    if (!acePointText.isEmpty()) {
        const double n = Regional::Val(acePointText.mid(1));
        if (acePointText.at(0) == QLatin1Char('T'))
            return float(AtMostBasketed(n, basketed));
        return float(PercentOfBasketed(basketed, n));
    }
    if (FlagSetExactly(settings.werteStueck))
        return float(AtMostBasketed(Regional::Val(settings.stueck), basketed));
    return float(PercentOfBasketed(basketed, Regional::Val(settings.prozent)));
}

LivePrizeRule MakeLivePrizeRule(const PrizeSettings &settings, bool trainingMode)
{
    LivePrizeRule rule;
    // Marking uses the flag test that ignores case, unlike PrizeCount, and it stays off in
    // training mode.
    rule.marking = FlagSetIgnoringCase(settings.aktiv) && !trainingMode;
    const double stueck = Regional::Val(settings.stueck);
    rule.countMode = FlagSetIgnoringCase(settings.werteStueck) && stueck >= 1;
    rule.count = ToWhole(stueck);
    const qint32 percent = ToWhole(Regional::Val(settings.prozent));
    // A percentage below 1 becomes 25.
    rule.percent = percent < 1 ? 25 : percent;
    return rule;
}

qint32 LivePrizeLimit(const LivePrizeRule &rule, double basketed)
{
    if (rule.countMode)
        return rule.count;
    // This rounds half-to-even, not up as PrizeCount does, so 37 basketed at 25 percent gives 9.
    return ToWhole(basketed / 100 * rule.percent);
}

bool IsLivePrizeRow(const LivePrizeRule &rule, qint32 position, double basketed)
{
    return !rule.marking || position <= LivePrizeLimit(rule, basketed);
}

float AcePoints(float prizeCount, qint32 position, qint32 rank)
{
    const double p = prizeCount;
    // The cut-off uses the position, while the value uses the shared rank. With 10 prizes, rank 1
    // gives 100, rank 2 gives 90 and rank 10 gives 10.
    if (position > p)
        return 0;
    return float(Regional::RoundHalfEven((p - (rank - 1)) / p * 10000) / 100);
}

TimeToFirstResult TimeToFirst(const QDateTime &firstArrival, float firstSec, const QDateTime &arrival, float sec)
{
    const double h1 = ExactHundredths(firstSec);
    const double hn = ExactHundredths(sec);
    qint64 lag = WholeSeconds(firstArrival, arrival);
    TimeToFirstResult result;
    // When this bird's hundredths are below the winner's, one second is borrowed. A winner at
    // 10:00:00,80 and a bird at 10:00:05,30 give a lag of 4 s and sec2first 0,50.
    if (hn < h1) {
        result.sec2first = float(1 - (h1 - hn));
        lag -= 1;
    } else {
        result.sec2first = float(hn - h1);
    }
    result.time2first = LagText(qMax<qint64>(0, lag));
    return result;
}

QVector<ArrivalResult> EvaluateFlight(const FlightFacts &flight, const QVector<ArrivalInput> &arrivals)
{
    QVector<ArrivalResult> results;
    results.reserve(arrivals.size());
    ArrivalRanking ranking;
    for (const ArrivalInput &in : arrivals) {
        ArrivalResult out;
        out.speed = RankingSpeed(flight.distanceMetres, FlightMinutes(flight.release, in.arrival, in.sec),
                                 flight.metricUnits);
        out.ankunft = ArrivalText(in.arrival.time(), in.sec);
        out.rang = ranking.next(in.arrival.date(), out.ankunft);
        // The first row gets no lag, while every later row gets one, even a row tied with the
        // first.
        if (ranking.position() > 1) {
            const TimeToFirstResult lag = TimeToFirst(arrivals.first().arrival, arrivals.first().sec, in.arrival, in.sec);
            out.hasLag = true;
            out.time2first = lag.time2first;
            out.sec2first = lag.sec2first;
        }
        out.aspunkte = AcePoints(flight.prizeCount, ranking.position(), out.rang);
        results.append(out);
    }
    return results;
}
