#pragma once
#include "platform/ReportEngine.h"

// The layouts of the printed reports, each a fresh Report with its design texts: a print starts
// from here every time, so nothing set by an earlier print carries over. Section and control
// names are those the print operations address.

// The title every page header carries as `KopfLabel1`.
QString ReportTitle();

// The common top of a page header: `KopfLabel1` (title), `KopfLabel3` (centred heading),
// `KopfLabel2`/`Datum` ("%d"), `KopfLabel4`/`Uhrzeit` ("%T"), `KopfLabel5`/`Seitennummer`
// ("%p / %P"). The section's own controls start at ReportHeadTop.
inline constexpr double ReportHeadTop = 26;
void AddReportHead(ReportSection &section, const QString &heading);

// Display formats of text boxes.
ReportControl::Format NumberFormat(const QString &pattern); // Regional::FormatNumber
ReportControl::Format DateTimeFormat(const QString &pattern); // a stored date/time, Regional::FormatDateTime

Report rptRangliste();
Report rptRanglisteAspunkt();
Report rptEinsatzliste();
Report rptReiseplan();
Report rptFehlende();
