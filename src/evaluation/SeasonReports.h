#pragma once
#include "evaluation/AcePointTable.h"
#include "platform/ReportEngine.h"

#include <QDate>
#include <QString>

#include <optional>

// The season's lists: training statistics, ring assignment tables, the training rank list by
// breeder and the ace-point lists over several flights. Each layout is built anew for every print,
// so nothing set by an earlier print carries over; the fillers read the database and set the
// texts. An empty optional means there is nothing to print ("Keine Tauben gefunden!" and the like).

Report StatistikLayout();                    // rptStatistik
Report ZRanglisteLayout();                   // rptZRangliste
Report ZTZuechterLayout();                   // rptZTZuechter
Report ZTAlleLayout();                       // rptZTAlle
Report AcePointListLayout(bool byPrizesAndTime); // rptZeitpunkteWertung when true, else rptAspunkteWertung

// The training data of one breeder's pigeons with D1 <= Konstatiert <= D2, grouped by pigeon.
std::optional<Report> TrainingStatisticsReport(qint32 breederId, const QString &breederName, const QDate &d1,
                                               const QDate &d2);
// The ring assignment table of one breeder, or of all breeders (breeders without pigeons count).
std::optional<Report> BreederAssignmentReport(qint32 breederId, const QString &breederName);
std::optional<Report> AllAssignmentsReport();
// The plain rank list of a training: the saved training `savedTrainingId`, or the running one
// when empty. Ranks and arrival texts are stored first; `antennaList` ([Options] MCAntennen)
// shows in the head when not empty.
Report TrainingRankingReport(std::optional<qint32> savedTrainingId, const QString &antennaList);
// The running training grouped by breeder; stores the arrival text of every Training row first.
// Only rings known in Tauben take part.
Report TrainingByBreederReport();
// The ace-point list of the last BuildAcePointTable, ordered and chosen by [Preistauben]
// Aspunktliste and PreiseZeit; `flightNames` is the line of the chosen release places. Pigeons
// without a Tauben row or breeder are left out.
std::optional<Report> AcePointListReport(const QString &flightNames);
