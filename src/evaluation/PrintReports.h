#pragma once
#include "evaluation/FlightRanking.h"
#include "platform/ReportEngine.h"

#include <QSqlQuery>
#include <QVariantMap>
#include <QVector>

class QWidget;

// The print operations of the race evaluation: each fills a fresh layout (ReportLayouts.h) from
// the database and shows it in the modal preview. They work on Global::CurrentFlightID and
// CurrentFlightLabel; failures of their queries (SqlFailure, RuntimeError) go to the caller.

// Every row of a query as field name -> value.
QVector<QVariantMap> QueryRows(QSqlQuery &query);

// Shows the report modally in the preview, the window's texts translated.
void ShowReport(const Report &report, QWidget *owner);

// Evaluates the current flight (RankFlightForPrint), asks the print order and shows the rank list
// (rptRanglisteAspunkt with ace points, rptRangliste otherwise). A cancelled order shows nothing;
// the evaluation stays stored. False when nothing was shown.
bool PrintFlightRanking(bool withAcePoints, QWidget *owner);
// The rank list of the evaluated flight `ranked` (the current flight) in the order "Rang",
// "ZuechterName" or "TaubenNummer": what PrintFlightRanking shows.
Report FlightRankingReport(const RankedFlight &ranked, bool withAcePoints, const QString &order);

// Every flight of the race plan in release order (rptReiseplan); the stored plan is not changed.
void PrintRacePlan(QWidget *owner);
// The birds still missing (rptFehlende): in a training every pigeon without a training arrival,
// else the birds basketed for the current flight that have not arrived.
void PrintMissingBirds(bool trainingMode, QWidget *owner);
// The basketing list of the current flight grouped by breeder (rptEinsatzliste). Without basketed
// birds and outside clocking it says so and shows nothing.
void PrintBasketingList(bool clockingListShown, QWidget *owner);
