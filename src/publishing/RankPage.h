#pragma once
#include <QString>
#include <QtGlobal>

class QIODevice;

// The HTML rank page of the flight being clocked (Online.htm; preisliste.htm is its copy with
// the closing lines). Every line is Windows-1252 text ended by CR LF. The writers append to a
// page the caller has opened (QFile in append or write mode) and return true when every line
// was written.

// True while the page holds writes the periodic upload has not taken yet.
inline bool RankPageChanged = false;

inline constexpr char RankPageFileName[] = "Online.htm";
inline constexpr char PrizeListFileName[] = "preisliste.htm";
// The logo in the page head (238 x 49 pixels).
inline constexpr char RankPageLogoAddress[] = "http://www.corvana.example/bilder/corvana-logo.gif";

// Head and list head. releasePlace and releaseTime are display texts, distance the whole metres
// as text, refresh the self-refresh period as whole-number text; a basketedCount of 0 leaves the
// count line out.
bool WriteHtmlHead(QIODevice &page, const QString &releasePlace, const QString &releaseTime,
                   const QString &distance, const QString &refresh, float basketedCount);
// One row. rank is markup (the plain place, or RankPageGreyRank); ring, breeder and arrival are
// plain texts; speed is the live speed text in metres per minute (decimal comma), empty when the
// flight has no speed: the speed cell then stays empty.
bool WriteHtmlRow(QIODevice &page, const QString &rank, const QString &ring, const QString &breeder,
                  const QString &arrival, const QString &speed);
// The end of the prize places, and a new table for the rows that follow.
bool WriteHtmlListEnd(QIODevice &page);
// The closing lines (only ever appended to the copy that is uploaded).
bool WriteHtmlEnd(QIODevice &page);

// The rank cell of an arrival after the prize places: its position in clocking order, in grey.
QString RankPageGreyRank(qint32 position);
// Arrivals after the prize places get a grey row only when [FTP-Upload] NurPreiseHtm of
// FTP_Dir.ini, in capitals, is "FALSE".
bool RankPageWantsGreyRows();
// A plain text for the page: & < > " as entities, characters outside Windows-1252 as
// numeric character references.
QString HtmlText(const QString &text);
