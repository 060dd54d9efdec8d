#pragma once
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <deque>
#include <functional>
#include <limits>

class QPagedPaintDevice;

// A small banded report engine: a layout of sections and controls, bound to rows, laid out on
// pages and painted with QPainter on any paged device (QPrinter, QPdfWriter).
//
// Use:
//   Report r(QStringLiteral("rptX"));
//   r.addSection("SeitenKopf", SectionRole::PageHeader, 20).label("Titel", {0, 0, 180, 8}, "Liste");
//   r.addSection("Detailbereich", SectionRole::Detail, 5).textBox("Nummer", {0, 0, 40, 5}, "Nummer");
//   r.setText("SeitenKopf", "Titel", "Rangliste");       // controls by section and control name
//   r.bind(rows);                                        // QVector<ReportRecord>
//   r.writePdf(path);  or  ShowReportPreview(r, owner);  (platform/ReportPreview.h)
//
// Sections print in this order of roles: report header (once, at the top of the first page),
// page header (top of every page), then per record: group header, detail (per child row of the
// group, or once per record when the report has no group header), group footer; the page footer
// at the bottom of every page and the report footer once after the last record.
// Positions and sizes are millimetres inside the page's margins, relative to the section's top.
// Label texts expand "%d" (date of printing), "%T" (time of printing), "%p" (page number) and
// "%P" (number of pages; the pages are laid out once before any is painted).
//
// A text never leaves its box: it keeps its padding inside the box at either side, shrinks its
// font when the control allows, breaks into lines when the control wraps, and what still does not
// fit is cut short with "…". A wrapping text makes its band grow by the lines it adds, and every
// control of the section that lies below it moves down with it. A body band taller than a page
// starts where it is and goes on below the page header of the next pages, each page ending
// between two lines of its texts.

enum class SectionRole { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

// One row of the bound data; for a grouped report a parent row with its child rows by the name
// of the child recordset (the text boxes of the detail section name it as their data member).
struct ReportRecord
{
    QVariantMap fields;
    QHash<QString, QVector<QVariantMap>> children;
};

struct ReportControl
{
    enum class Kind { Label, TextBox, Line, Image };
    using Format = std::function<QString(const QVariant &)>;

    Kind kind = Kind::Label;
    QString name;
    QRectF rect;            // mm; a line runs from rect.topLeft() to rect.bottomRight()
    QString text;           // label: its text
    QString field;          // text box: the field shown
    QString dataMember;     // text box of a grouped detail: the child recordset
    Format format;          // text box: display format (empty: the value's own text)
    QString nullText;       // text box: shown for an empty (null) value
    QImage image;
    QString fontFamily = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    bool wrap = false;          // text: breaks into as many lines as it needs
    double minPointSize = 0;    // text: the font may shrink down to this size to fit one line
    QString shownWith;          // printed only where this field of the row holds a value
    double padding = 0.5;       // text: mm kept free inside the box at the left and the right

    // Chainable settings for layout descriptions.
    ReportControl &alignRight() { alignment = Qt::AlignRight | Qt::AlignVCenter; return *this; }
    ReportControl &centred() { alignment = Qt::AlignHCenter | Qt::AlignVCenter; return *this; }
    ReportControl &font(double points, bool isBold = false) { pointSize = points; bold = isBold; return *this; }
    ReportControl &withFormat(Format f) { format = std::move(f); return *this; }
    ReportControl &withNullText(const QString &t) { nullText = t; return *this; }
    ReportControl &ofMember(const QString &member) { dataMember = member; return *this; }
    ReportControl &wrapping() { wrap = true; return *this; }
    ReportControl &shrinkingTo(double points) { minPointSize = points; return *this; }
    ReportControl &onlyWith(const QString &f) { shownWith = f; return *this; }
    ReportControl &unpadded() { padding = 0; return *this; }
};

struct ReportSection
{
    QString name;
    SectionRole role = SectionRole::Detail;
    double height = 0; // mm
    bool visible = true;
    std::deque<ReportControl> controls;

    ReportControl &label(const QString &name, const QRectF &rect, const QString &text);
    ReportControl &textBox(const QString &name, const QRectF &rect, const QString &field);
    ReportControl &line(const QString &name, const QLineF &line);
    ReportControl &image(const QString &name, const QRectF &rect, const QImage &image);
};

// One section placed on a page, with the row it shows (null for sections without a row).
struct PlacedBand
{
    const ReportSection *section = nullptr;
    double top = 0; // mm below the top margin
    const QVariantMap *row = nullptr;
    const QVariantMap *parent = nullptr; // the group's parent row for a grouped detail
    double height = 0;                   // mm it takes on its page: the section's height and what its wrapped texts add
    QVector<double> shifts;              // mm each control moves down, by the section's control order
    // A band taller than the room on a page continues on the next pages: the part on this page
    // holds the lines and controls that start `from` mm below the band's top or lower, above `to`.
    double from = 0;
    double to = std::numeric_limits<double>::infinity();
};
using ReportPage = QVector<PlacedBand>;

class Report
{
public:
    explicit Report(const QString &name);

    const QString &name() const { return m_name; }
    QString caption;          // the preview window's caption
    QString documentName;     // what a saved PDF and a print job are called; the caption when empty
    QPageLayout pageLayout;   // A4 portrait, 15 mm margins at the sides, 12 mm at top and bottom
    QDateTime printedAt;      // "%d" and "%T"; the moment of printing when not set

    ReportSection &addSection(const QString &name, SectionRole role, double heightMm);
    // By name; a missing section or control throws std::out_of_range naming it.
    ReportSection &section(const QString &name);
    const ReportSection &section(const QString &name) const;
    ReportControl &control(const QString &section, const QString &name);
    const ReportControl &control(const QString &section, const QString &name) const;
    void setText(const QString &section, const QString &control, const QString &text);
    void setNullText(const QString &section, const QString &control, const QString &text);
    void setVisible(const QString &section, const QString &control, bool visible);

    void bind(QVector<ReportRecord> records);
    const QVector<ReportRecord> &records() const { return m_records; }
    // The width and height inside the margins, in mm.
    QSizeF printableSize() const;

    // The pages as they will be printed.
    QVector<ReportPage> paginate() const;
    // Paints all pages on `device` (which must not have a painter yet); the number of pages.
    int print(QPagedPaintDevice &device) const;
    // Writes the report as a PDF file; false when the file cannot be written.
    bool writePdf(const QString &path) const;

    // The text a control shows in a placed band (labels with their codes expanded).
    QString displayText(const ReportControl &control, const PlacedBand &band, int page, int pages,
                        const QDateTime &at) const;

private:
    const ReportSection *firstOf(SectionRole role) const;
    QString detailMember() const;
    PlacedBand placed(const ReportSection *section, double top, const QVariantMap *row, const QVariantMap *parent,
                      const QDateTime &at) const;
    // Where the part of `band` that starts at band.from ends on a page with room down to `limit`
    // (mm from the band's top): at `limit`, or higher where a line or a control would be cut.
    double pageBreak(const PlacedBand &band, double limit, const QDateTime &at) const;

    QString m_name;
    std::deque<ReportSection> m_sections;
    QVector<ReportRecord> m_records;
};

// Turns rows ordered by `keyField` into one parent record per run of equal keys: the parent holds
// the key field and `countField` (the number of its children), the children are the rows, in
// their order, under the name `childName`.
QVector<ReportRecord> GroupRecords(const QVector<QVariantMap> &rows, const QString &keyField, const QString &childName,
                                   const QString &countField);
// One record per row (a report without groups).
QVector<ReportRecord> PlainRecords(const QVector<QVariantMap> &rows);
