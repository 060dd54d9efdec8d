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

// The width in mm of a column of ring numbers in a font of `points`, its padding included. The
// pigeon dialog takes 20 characters; a ring of digits, hyphens and up to four capitals stays on
// one line in it: the widest, "WW-000000000-0000WW0", is 4.32 mm a point wide.
constexpr double RingColumnWidth(double points)
{
    return 4.4 * points + 1;
}

// Display formats of text boxes.
ReportControl::Format NumberFormat(const QString &pattern); // Regional::FormatNumber
ReportControl::Format DateTimeFormat(const QString &pattern); // a stored date/time, Regional::FormatDateTime

Report rptRangliste();
Report rptRanglisteAspunkt();
Report rptEinsatzliste();
Report rptReiseplan();
Report rptFehlende();
