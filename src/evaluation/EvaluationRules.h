#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>
#include <QtGlobal>

// The rules that turn clocked arrivals into flying times, speeds, arrival texts, ranks, prize
// places, ace points and lags. Plain computations: the Read... functions take their inputs from
// Corvana.ini, everything else works on the values passed in.
//
// Times are wall-clock values as stored (no time-zone rules apply between release and arrival).
// `sec` is the stored Sec value: 12345 plus the hundredths of the arrival second / 100, held in a
// 4-byte float.

// --- Hundredths ----------------------------------------------------------------------------------
// The fraction reading H: Sec minus its whole part (7 hundredths read as 0.0703125).
double SecFraction(float sec);
// The exact hundredths h (7 hundredths read as 0.07).
double ExactHundredths(float sec);

// --- Flying time ---------------------------------------------------------------------------------
// (whole seconds from release to arrival + H) / 60.
double FlightMinutes(const QDateTime &release, const QDateTime &arrival, float sec);

// Length of the neutral night in minutes: from 1 Jan 2000 at `start` to 2 Jan 2000 at `end`,
// as an absolute value (22:00-06:00 gives 480, 06:00-22:00 2400, both empty 1440). A text that is
// no time of day counts as midnight.
qint32 NeutralMinutes(const QString &start, const QString &end);

struct NightSettings
{
    bool on = false;            // [Options] NeutralZeit is exactly "1"
    qint32 neutralMinutes = 0;  // NeutralMinutes of NeutralAnfang, NeutralEnde
};
NightSettings ReadNightSettings();

// The minutes used by the live forms: minus one neutral night per midnight passed between the
// release date and the arrival date while neutralisation is on.
double NightNeutralisation(double flightMinutes, const QDate &releaseDate, const QDate &arrivalDate,
                           const NightSettings &night);
// The flying minutes of the live forms, in double precision: FlightMinutes less the neutral
// nights. An arrival sent to the live list again takes the same value as when it was first posted.
double LiveFlyingMinutes(const QDateTime &release, const QDateTime &arrival, float sec, const NightSettings &night);

// --- Speeds and distances ------------------------------------------------------------------------
inline constexpr double YardsPerMetre = 1.093;  // a distance or speed in metres shown in yards
inline constexpr double MetresPerYard = 0.9149; // a distance typed in yards stored in metres

// A distance typed by the operator, in whole metres: the regional number rounded to whole units
// (halves to even), in yards when metricUnits is off, then times MetresPerYard and rounded to
// whole metres ("#,###"). Throws RuntimeError: type mismatch (13) when the text is no number,
// overflow (6) when it is out of range.
qint32 TypedDistanceMetres(const QString &typed, bool metricUnits);

// The speed the flight ranking stores: metres (or yards) per minute; 0 without a distance or
// without a positive flying time.
double RankingSpeed(double distanceMetres, double minutes, bool metricUnits);

// The speed text of the live forms: distance / minutes as regional text, cut (not rounded) to
// three decimals and formatted "0.000" when it has decimals (".000" with zeroBeforeComma false),
// whole numbers left as they are; in yards the value so obtained times 1.093 with all its digits.
// Empty without a positive distance or without a positive number of minutes.
QString LiveSpeedText(double distanceMetres, double minutes, bool metricUnits, bool zeroBeforeComma = true);

// --- Arrival text and ranks ----------------------------------------------------------------------
// "hh:mm:ss" of the arrival followed by H formatted ".00": "14:03:07,25".
QString ArrivalText(const QTime &arrival, float sec);

// Ranks in arrival order (Konstatiert, then Sec): an arrival equal to the one before it (same day,
// same arrival text) shares its rank; the next one takes its position (1, 1, 3).
class ArrivalRanking
{
public:
    qint32 next(const QDate &arrivalDate, const QString &arrivalText);
    qint32 position() const { return m_position; }

private:
    qint32 m_position = 0;
    qint32 m_rank = 0;
    QDate m_previousDate;
    QString m_previousText;
};

// --- Prizes and ace points -----------------------------------------------------------------------
// [Preistauben] Aktiv, WerteStueck, Stueck, Prozent as stored.
struct PrizeSettings
{
    QString aktiv;
    QString werteStueck;
    QString stueck;
    QString prozent;
};
PrizeSettings ReadPrizeSettings();

// The number of prize places of a flight as the flight ranking counts it. The per-flight base
// acePointText ("T<n>" birds or "P<n>" percent) decides when it is not empty; the rank-list print
// passes an empty text (the settings alone decide). Percentages are rounded up.
float PrizeCount(const PrizeSettings &settings, double basketed, const QString &acePointText);

// How the live clocking list marks prize rows.
struct LivePrizeRule
{
    bool marking = false;   // Aktiv (any case) "TRUE" and not a training
    bool countMode = false; // WerteStueck (any case) "TRUE" and Stueck at least 1
    qint32 count = 0;       // count mode: the number of prize rows
    qint32 percent = 25;    // percent mode: the percentage (25 when below 1)
};
LivePrizeRule MakeLivePrizeRule(const PrizeSettings &settings, bool trainingMode);
// The number of prize rows for the basketed total shown now (percent: rounded half to even).
qint32 LivePrizeLimit(const LivePrizeRule &rule, double basketed);
// Whether the arrival at this position (from 1) is still a prize row. Once one arrival is not,
// the caller treats every later one of the run as not a prize row either.
bool IsLivePrizeRow(const LivePrizeRule &rule, qint32 position, double basketed);

// Ace points of the arrival at `position` with rank `rank` for P prize places: 0 beyond the
// position P, else (P - (rank - 1)) / P x 10000 rounded half to even, divided by 100.
float AcePoints(float prizeCount, qint32 position, qint32 rank);

// --- Lag behind the first bird -------------------------------------------------------------------
struct TimeToFirstResult
{
    QString time2first; // "+hh:nn:ss" (hours beyond a day keep counting: "+25:00:00")
    float sec2first = 0;
};
TimeToFirstResult TimeToFirst(const QDateTime &firstArrival, float firstSec, const QDateTime &arrival, float sec);

// --- A whole flight ------------------------------------------------------------------------------
struct ArrivalInput
{
    QDateTime arrival; // Konstatiert
    float sec = 0;     // Sec
};

struct ArrivalResult
{
    double speed = 0;     // Geschwindigkeit
    QString ankunft;      // Ankunft
    qint32 rang = 0;      // Rang
    float aspunkte = 0;   // Aspunkte
    bool hasLag = false;  // from the second arrival on
    QString time2first;   // Time2first
    float sec2first = 0;  // Sec2first
};

struct FlightFacts
{
    QDateTime release;
    double distanceMetres = 0; // 0 when the flight has no distance
    float prizeCount = 0;      // PrizeCount
    bool metricUnits = true;
};

// Evaluates the arrived birds of one flight, given in arrival order (Konstatiert, then Sec);
// the results are in the same order. No night neutralisation.
QVector<ArrivalResult> EvaluateFlight(const FlightFacts &flight, const QVector<ArrivalInput> &arrivals);
