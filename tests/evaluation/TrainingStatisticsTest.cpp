/*
 * Checks three training-race queries against one small fixture: listing one pigeon's arrivals,
 * gathering a breeder's pigeons for printing, and resetting all arrivals in a date range. Fill
 * builds the rows in the shared test database, and Stamps turns each result into one comparable
 * string. The expectations pin down how each query treats the day bounds D1 and D2.
 */
#include "evaluation/TrainingStatistics.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Breeder 1 owns A and B, breeder 2 owns C. Arrivals around the range 10.06. - 12.06.2024.
void Fill(const TestDatabase &db)
{
    db.insert(QStringLiteral("Zuechter"), {{"ID", 1}, {"Name", "Erster"}});
    db.insert(QStringLiteral("Zuechter"), {{"ID", 2}, {"Name", "Zweiter"}});
    for (const auto &[nummer, breeder] : QList<QPair<QString, int>>{{"A", 1}, {"B", 1}, {"C", 2}})
        db.insert(QStringLiteral("Tauben"), {{"Nummer", nummer}, {"ZuechterID", breeder}});
    // Ankunft gets only the time part, e.g. mid(11) of "2024-06-11 09:30:00" is "09:30:00".
    for (const auto &[nummer, stamp] : QList<QPair<QString, QString>>{{"A", "2024-06-10 00:00:00"},
                                                                     {"A", "2024-06-11 09:30:00"},
                                                                     {"A", "2024-06-12 00:00:00"},
                                                                     {"A", "2024-06-12 00:00:01"},
                                                                     {"B", "2024-06-11 08:00:00"},
                                                                     {"C", "2024-06-11 07:00:00"}})
        db.insert(QStringLiteral("TrainingRaces"), {{"TaubenNr", nummer}, {"Konstatiert", stamp},
                                                    {"Ankunft", stamp.mid(11)}});
}

// Joins the arrival stamps in list order with commas, so an empty result compares equal to an
// empty QString.
QString Stamps(const QVector<TrainingRaceArrival> &arrivals)
{
    QStringList out;
    for (const TrainingRaceArrival &a : arrivals)
        out << a.konstatiert.toString(QStringLiteral("dd.MM. HH:mm:ss"));
    return out.join(QLatin1Char(','));
}

const QDate D1{2024, 6, 10};
const QDate D2{2024, 6, 12};

} // namespace

TEST(TrainingStatistics, ListLeavesBothBoundsOutPrintAndResetTakeThemIn)
{
    TestDatabase db;
    Fill(db);
    // Lowercase "a" still finds pigeon A, and of its four arrivals only the 09:30 one lies
    // strictly between the day starts of D1 and D2.
    EXPECT_EQ(Stamps(ListedTrainingRaces(QStringLiteral("a"), D1, D2)), QStringLiteral("11.06. 09:30:00"));
    EXPECT_EQ(Stamps(ListedTrainingRaces(QStringLiteral("A"), D2, D1)), QString());
    EXPECT_EQ(Stamps(ListedTrainingRaces(QStringLiteral("A"), D1, D1)), QString());

    // Printing includes both bounds but stops at D2 00:00:00, so A's 00:00:01 arrival is left out;
    // breeder 1's pigeons come back as A, then B.
    const QVector<TrainingRacePigeon> printed = PrintedTrainingRaces(1, D1, D2);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].nummer, QStringLiteral("A"));
    EXPECT_EQ(Stamps(printed[0].arrivals), QStringLiteral("10.06. 00:00:00,11.06. 09:30:00,12.06. 00:00:00"));
    EXPECT_EQ(Stamps(printed[1].arrivals), QStringLiteral("11.06. 08:00:00"));
    EXPECT_TRUE(PrintedTrainingRaces(1, D2, D1).isEmpty());
    EXPECT_EQ(PrintedTrainingRaces(1, D2, D2).size(), 1); // only the arrival at 00:00:00

    // The reset takes every pigeon of every breeder in the range; 00:00:01 on D2 stays.
    EXPECT_EQ(ResetTrainingRaces(D2, D1), 0);
    // Five rows are counted: A's three arrivals from 10.06. 00:00:00 to 12.06. 00:00:00, plus B's
    // and C's one each.
    EXPECT_EQ(ResetTrainingRaces(D1, D2), 5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Konstatiert FROM TrainingRaces")).toString(),
              QStringLiteral("2024-06-12 00:00:01"));
}
