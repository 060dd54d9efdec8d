/*
 * Describes a banded report, made of sections of positioned labels, text boxes, lines and images,
 * and lays it out and paints it in millimetres. Callers build sections and controls, bind records,
 * then call print or writePdf. print calls paginate, which places each section as a band, lets
 * wrapped text grow the band and push lower controls down, and splits bands over pages between
 * lines through pageBreak; print then paints the controls of each band, reading text boxes from
 * the band's row or parent record and expanding %d, %T, %p and %P in labels. GroupRecords and
 * PlainRecords turn flat rows into the records bind takes.
 */
#include "platform/ReportEngine.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

ReportControl &addControl(ReportSection &section, ReportControl::Kind kind, const QString &name, const QRectF &rect)
{
    // Controls keep the order they were added in; placed() and print() index the shifts by this
    // position.
    ReportControl &control = section.controls.emplace_back();
    control.kind = kind;
    control.name = name;
    control.rect = rect;
    return control;
}

bool isEmptyValue(const QVariant &value)
{
    // A field missing from the row and a null QVariant both count as empty.
    return !value.isValid() || value.isNull();
}

// Millimetres to device pixels of the painter's device.
struct DeviceScale
{
    double pixelsPerMm;

    // E.g. at 1200 dpi pixelsPerMm is about 47.24, so 10 mm is about 472 pixels.
    double operator()(double mm) const { return mm * pixelsPerMm; }
    QRectF operator()(const QRectF &mm, double top) const
    {
        // `top` is the band's position on the page in mm, added before scaling.
        return {mm.x() * pixelsPerMm, (mm.y() + top) * pixelsPerMm, mm.width() * pixelsPerMm, mm.height() * pixelsPerMm};
    }
};

// Texts are measured on a device of this resolution, whatever they are painted on, so that a text
// breaks into the same lines in the preview, in a PDF and on paper. Printers and the preview work
// at it too (QPrinter::HighResolution), and PDFs are written at it: a font's size in pixels is
// rounded, and at another resolution a text would come out a little wider or narrower.
constexpr double MeasuringDpi = 1200;

const QPaintDevice *MeasuringDevice()
{
    // A one-pixel image only carries the resolution; it is built once, on first use.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 1200 dpi is about 47244 dots per metre.
        image.setDotsPerMeterX(qRound(MeasuringDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasuringDpi / 0.0254));
        return image;
    }();
    return &device;
}

// Unhinted, so that a screen that hints its fonts draws the preview's texts as wide as they print.
QFont ControlFont(const ReportControl &control, double points)
{
    QFont font(control.fontFamily);
    font.setPointSizeF(points);
    font.setBold(control.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool isTextControl(const ReportControl &control)
{
    return control.kind == ReportControl::Kind::Label || control.kind == ReportControl::Kind::TextBox;
}

// Breaks a text where lines may break, and a piece wider than the whole line anywhere.
QStringList WrapLines(const QString &text, const QFontMetricsF &metrics, double width)
{
    // The width test ignores leading and trailing blanks, which a break leaves at the ends of
    // lines.
    auto fits = [&](const QString &line) { return metrics.horizontalAdvance(line.trimmed()) <= width; };
    QStringList lines;
    QString line;
    // Where the text may break: where Unicode's line breaking allows, after every blank and after
    // a comma or semicolon that separates items without one (an antenna list "1:A,2:B,").
    QList<qsizetype> ends;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    // Boundaries are the ends of pieces; the loop stops when the finder returns -1, and 0 is never
    // an end.
    for (qsizetype end = breaks.toNextBoundary(); end > 0; end = breaks.toNextBoundary())
        ends << end;
    // E.g. "1:A,2:B" gets a break after the comma, at index 4.
    for (qsizetype i = 1; i < text.size(); ++i)
        if ((text.at(i - 1).isSpace() || text.at(i - 1) == QLatin1Char(',') || text.at(i - 1) == QLatin1Char(';'))
            && !text.at(i).isSpace())
            ends << i;
    // The two sources give many of the same positions, so the ends are sorted and duplicates
    // dropped.
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    qsizetype start = 0;
    for (const qsizetype end : std::as_const(ends)) {
        QString piece = text.mid(start, end - start);
        start = end;
        // Greedy: a piece joins the current line as long as the joined text still fits.
        if (fits(line + piece)) {
            line += piece;
            continue;
        }
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        // A piece too wide on its own is cut at the longest prefix that fits, at least one
        // character, so a long number runs over several lines.
        while (!fits(piece)) {
            qsizetype length = 1;
            while (length < piece.size() && fits(piece.left(length + 1)))
                ++length;
            lines << piece.left(length);
            piece = piece.mid(length);
        }
        // What remains of the piece starts the next line.
        line = piece;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

// The lines a text control prints, in the font it prints them with.
struct TextLines
{
    QFont font;
    QStringList lines;
    double lineHeight = 0; // mm
};

TextLines LayOutText(const ReportControl &control, const QString &text)
{
    // Usable width in measuring-device pixels, e.g. a 50 mm box with 1 mm padding leaves 48 mm,
    // about 2268 pixels at 1200 dpi.
    const double width = std::max(0.0, control.rect.width() - 2 * control.padding) * MeasuringDpi / 25.4;
    TextLines out;
    double points = control.pointSize;
    out.font = ControlFont(control, points);
    QFontMetricsF metrics(out.font, MeasuringDevice());
    // A control that does not wrap and has a minimum size shrinks its font in 0.5-point steps, not
    // below minPointSize, until the text fits; e.g. 10 pt with a minimum of 8 tries 9.5, 9, 8.5
    // and 8.
    while (!control.wrap && points > control.minPointSize && control.minPointSize > 0 && metrics.horizontalAdvance(text) > width) {
        points = std::max(control.minPointSize, points - 0.5);
        out.font = ControlFont(control, points);
        metrics = QFontMetricsF(out.font, MeasuringDevice());
    }
    // Line spacing converted back to mm.
    out.lineHeight = metrics.lineSpacing() * 25.4 / MeasuringDpi;
    if (control.wrap && metrics.horizontalAdvance(text) > width)
        out.lines = WrapLines(text, metrics, width);
    else
        out.lines << text;
    // A line still too wide, such as shrunk text at its minimum size, is cut with an ellipsis.
    for (QString &line : out.lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return out;
}

double topOf(const ReportControl &control)
{
    // Taken as the smaller and larger edge because a line control's rect may run upward.
    return std::min(control.rect.top(), control.rect.bottom());
}

double bottomOf(const ReportControl &control)
{
    return std::max(control.rect.top(), control.rect.bottom());
}

// Millimetres that still count as the same place on a page.
constexpr double Tolerance = 0.01;

// The top of line `k` of a text where it shows in its box, mm below the box's top.
double LineTop(const ReportControl &control, const TextLines &text, qsizetype k)
{
    const double free = control.rect.height() - text.lineHeight;
    const double offset = control.alignment & Qt::AlignTop ? 0 : control.alignment & Qt::AlignBottom ? free : free / 2;
    return double(k) * text.lineHeight + offset;
}

// Whether what starts `top` mm below a band's top is printed with the band's part on this page.
bool OnThisPart(const PlacedBand &band, double top)
{
    // A part shows what starts below its `from` and above its `to`, within 0.01 mm; the first part
    // also shows anything above the band's top.
    return (band.from == 0 || top >= band.from - Tolerance) && top < band.to - Tolerance;
}

} // namespace

ReportControl &ReportSection::label(const QString &name, const QRectF &rect, const QString &text)
{
    ReportControl &control = addControl(*this, ReportControl::Kind::Label, name, rect);
    control.text = text;
    return control;
}

ReportControl &ReportSection::textBox(const QString &name, const QRectF &rect, const QString &field)
{
    ReportControl &control = addControl(*this, ReportControl::Kind::TextBox, name, rect);
    control.field = field;
    return control;
}

ReportControl &ReportSection::line(const QString &name, const QLineF &line)
{
    // A line is stored as the rect from p1 to p2, which may have a negative width or height.
    return addControl(*this, ReportControl::Kind::Line, name, QRectF(line.p1(), line.p2()));
}

ReportControl &ReportSection::image(const QString &name, const QRectF &rect, const QImage &image)
{
    ReportControl &control = addControl(*this, ReportControl::Kind::Image, name, rect);
    control.image = image;
    return control;
}

// Default page: A4 portrait, 15 mm margins left and right and 12 mm top and bottom.
Report::Report(const QString &name)
    : pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter)
    , m_name(name)
{
}

ReportSection &Report::addSection(const QString &name, SectionRole role, double heightMm)
{
    ReportSection &section = m_sections.emplace_back();
    section.name = name;
    section.role = role;
    section.height = heightMm;
    return section;
}

ReportSection &Report::section(const QString &name)
{
    // Reuses the const lookup and casts the result back, since *this itself is not const here.
    return const_cast<ReportSection &>(std::as_const(*this).section(name));
}

const ReportSection &Report::section(const QString &name) const
{
    for (const ReportSection &section : m_sections)
        if (section.name == name)
            return section;
    // An unknown name throws std::out_of_range naming both the report and the section.
    throw std::out_of_range(QStringLiteral("%1 has no section %2").arg(m_name, name).toStdString());
}

ReportControl &Report::control(const QString &section, const QString &name)
{
    return const_cast<ReportControl &>(std::as_const(*this).control(section, name));
}

const ReportControl &Report::control(const QString &sectionName, const QString &name) const
{
    // Throws, through section(), for an unknown section as well as for an unknown control.
    for (const ReportControl &control : section(sectionName).controls)
        if (control.name == name)
            return control;
    throw std::out_of_range(QStringLiteral("%1.%2 has no control %3").arg(m_name, sectionName, name).toStdString());
}

void Report::setText(const QString &section, const QString &control, const QString &text)
{
    this->control(section, control).text = text;
}

void Report::setNullText(const QString &section, const QString &control, const QString &text)
{
    this->control(section, control).nullText = text;
}

void Report::setVisible(const QString &section, const QString &control, bool visible)
{
    this->control(section, control).visible = visible;
}

void Report::bind(QVector<ReportRecord> records)
{
    // Pages from paginate point at these rows, so binding again leaves pages built before pointing
    // at rows that are gone.
    m_records = std::move(records);
}

const ReportSection *Report::firstOf(SectionRole role) const
{
    // Hidden sections are skipped, and for each role only the first visible one counts.
    for (const ReportSection &section : m_sections)
        if (section.role == role && section.visible)
            return &section;
    return nullptr;
}

QString Report::detailMember() const
{
    // The first dataMember set on a detail control names the child list the detail rows of each
    // group record come from.
    if (const ReportSection *detail = firstOf(SectionRole::Detail))
        for (const ReportControl &control : detail->controls)
            if (!control.dataMember.isEmpty())
                return control.dataMember;
    return QString();
}

QSizeF Report::printableSize() const
{
    // Page size minus margins, in mm.
    return pageLayout.paintRect(QPageLayout::Millimeter).size();
}

namespace {

const QVariantMap *SourceOf(const ReportControl &control, const PlacedBand &band)
{
    // In a detail band under a group, controls with no dataMember read the parent record; the
    // others read the band's own row.
    return band.parent && control.dataMember.isEmpty() ? band.parent : band.row;
}

bool isShown(const ReportControl &control, const PlacedBand &band)
{
    if (!control.visible)
        return false;
    if (control.shownWith.isEmpty())
        return true;
    // A shownWith field hides the control when it is missing or null in that source.
    const QVariantMap *source = SourceOf(control, band);
    return source && !isEmptyValue(source->value(control.shownWith));
}

} // namespace

PlacedBand Report::placed(const ReportSection *section, double top, const QVariantMap *row, const QVariantMap *parent,
                          const QDateTime &at) const
{
    PlacedBand band{section, top, row, parent, section->height, {}};
    const auto &controls = section->controls;
    const int count = int(controls.size());
    QVector<double> growth(count, 0.0);
    bool grows = false;
    for (int i = 0; i < count; ++i) {
        const ReportControl &control = controls[size_t(i)];
        // Text is laid out as page 1 of 1, so %p and %P measure as one digit each.
        if (control.wrap && isTextControl(control) && isShown(control, band)) {
            const TextLines text = LayOutText(control, displayText(control, band, 1, 1, at));
            // Growth is the height of the extra lines, e.g. 3 lines of 4 mm grow a box by 8 mm.
            growth[i] = double(text.lines.size() - 1) * text.lineHeight;
            grows = grows || growth[i] > 0;
        }
    }
    band.shifts.fill(0.0, count);
    // No wrapped text grew, so every shift stays 0 and the band keeps its designed height.
    if (!grows)
        return band;
    // Top down: a control moves with every growing control that ends above it.
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Stable, so controls with the same top keep their added order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return topOf(controls[size_t(a)]) < topOf(controls[size_t(b)]); });
    double extra = 0;
    for (int k = 0; k < count; ++k) {
        const int i = order[k];
        for (int j = 0; j < k; ++j) {
            const int above = order[j];
            // Only controls ending above this one's top, within 0.01 mm, push it, and it takes the
            // largest push among them.
            if (bottomOf(controls[size_t(above)]) <= topOf(controls[size_t(i)]) + 0.01)
                band.shifts[i] = std::max(band.shifts[i], band.shifts[above] + growth[above]);
        }
        // The band grows by the largest shift plus growth of any control, e.g. a box at 0 to 5 mm
        // growing 8 mm shifts a control at 6 mm by 8 mm, and the band grows by 8 mm.
        extra = std::max(extra, band.shifts[i] + growth[i]);
    }
    band.height += extra;
    return band;
}

double Report::pageBreak(const PlacedBand &band, double limit, const QDateTime &at) const
{
    // What a page may not end in: a line of a text, or any other control.
    QVector<std::pair<double, double>> pieces;
    const auto &controls = band.section->controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        const ReportControl &control = controls[i];
        if (!isShown(control, band))
            continue;
        // Tops are band-relative mm after the growth shifts.
        const double top = topOf(control) + band.shifts.value(qsizetype(i));
        if (!isTextControl(control)) {
            // A control that is not text is one piece of its own height.
            pieces.append({top, top + bottomOf(control) - topOf(control)});
            continue;
        }
        const TextLines text = LayOutText(control, displayText(control, band, 1, 1, at));
        for (qsizetype k = 0; k < text.lines.size(); ++k) {
            const double lineTop = top + LineTop(control, text, k);
            // Each line of a text is its own piece, so a page may end between lines.
            pieces.append({lineTop, lineTop + text.lineHeight});
        }
    }
    // Up to the top of every piece the page would cut, and of those the new end cuts in turn; a
    // piece taller than the whole room is cut where the room ends.
    double end = limit;
    // E.g. room ending at 50 mm with a line from 48 to 52 mm moves the end to 48, repeated until
    // no piece straddles the end.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto &[top, bottom] : std::as_const(pieces))
            if (top > band.from + Tolerance && top < end - Tolerance && bottom > end + Tolerance) {
                end = top;
                moved = true;
            }
    }
    return end;
}

QVector<ReportPage> Report::paginate() const
{
    const double pageHeight = printableSize().height();
    // One time for every band, so %d and %T read the same on all pages.
    const QDateTime at = printedAt.isValid() ? printedAt : QDateTime::currentDateTime();
    const ReportSection *pageHeader = firstOf(SectionRole::PageHeader);
    const ReportSection *pageFooter = firstOf(SectionRole::PageFooter);
    const ReportSection *groupHeader = firstOf(SectionRole::GroupHeader);
    const ReportSection *groupFooter = firstOf(SectionRole::GroupFooter);
    const ReportSection *detail = firstOf(SectionRole::Detail);
    const PlacedBand header = pageHeader ? placed(pageHeader, 0, nullptr, nullptr, at) : PlacedBand();
    const PlacedBand footer = pageFooter ? placed(pageFooter, 0, nullptr, nullptr, at) : PlacedBand();
    // Body bands must end above the footer, which sits at the foot of the page.
    const double bottom = pageHeight - footer.height;

    QVector<ReportPage> pages;
    ReportPage page;
    double y = 0;
    // Only when a body band is already on the page does a band move on whole; on a page without
    // one it is placed, or split, right there.
    bool bodyOnPage = false;

    auto place = [&](PlacedBand band) {
        band.top = y;
        y += band.height;
        page.append(std::move(band));
    };
    // The footer goes at `bottom`, not at y, so it sits at the foot of the page however full the
    // page is.
    auto endPage = [&] {
        if (pageFooter) {
            PlacedBand band = footer;
            band.top = bottom;
            page.append(band);
        }
        pages.append(page);
        page.clear();
        y = 0;
        bodyOnPage = false;
    };
    auto newPage = [&] {
        endPage();
        if (pageHeader)
            place(header);
    };
    // A body section, with `keep` millimetres of what must follow it on the same page. One taller
    // than a page starts where it is and goes on over as many pages as it needs.
    auto body = [&](const ReportSection *section, const QVariantMap *row, const QVariantMap *parent, double keep) {
        if (!section)
            return;
        PlacedBand band = placed(section, y, row, parent, at);
        // Compared with the room below the page header on a fresh page.
        const bool fitsAPage = band.height <= bottom - header.height;
        // `keep` makes a group header move on with its first detail, e.g. a 10 mm header and a 6
        // mm first detail with 12 mm left start a new page.
        if (bodyOnPage && fitsAPage && y + band.height + keep > bottom)
            newPage();
        // While the rest of the band does not fit the room left, it is cut where pageBreak ends
        // the page and continued on a new page.
        while (band.height - band.from > bottom - y + Tolerance) {
            const double end = pageBreak(band, band.from + bottom - y, at);
            if (end > band.from + Tolerance) {
                PlacedBand part = band;
                part.to = end;
                part.height = end - band.from;
                place(std::move(part));
                band.from = end;
            } else if (!bodyOnPage) {
                break; // not even a page of its own takes a line of it
            }
            newPage();
        }
        // The last part has the height below the last cut.
        band.height -= band.from;
        place(std::move(band));
        bodyOnPage = true;
    };

    if (const ReportSection *reportHeader = firstOf(SectionRole::ReportHeader))
        place(placed(reportHeader, 0, nullptr, nullptr, at));
    if (pageHeader)
        place(header);

    if (groupHeader) {
        const QString member = detailMember();
        for (const ReportRecord &record : m_records) {
            // The placed bands point into the rows themselves: no copy of them may be taken here.
            static const QVector<QVariantMap> none;
            // Records without that child list get the static empty list, so the pointers taken
            // below stay valid.
            const auto found = record.children.constFind(member);
            const QVector<QVariantMap> &children = found == record.children.cend() ? none : *found;
            // Room for the first child's detail band, kept on the page with the group header.
            const double keep = detail && !children.isEmpty() ? placed(detail, 0, &children.first(), &record.fields, at).height : 0;
            body(groupHeader, &record.fields, nullptr, keep);
            for (const QVariantMap &child : children)
                body(detail, &child, &record.fields, 0);
            body(groupFooter, &record.fields, nullptr, 0);
        }
    } else {
        // Without a group header each record is one detail band.
        for (const ReportRecord &record : m_records)
            body(detail, &record.fields, nullptr, 0);
    }
    // The report footer follows the last body band, and endPage closes the last page.
    body(firstOf(SectionRole::ReportFooter), nullptr, nullptr, 0);
    endPage();
    return pages;
}

QString Report::displayText(const ReportControl &control, const PlacedBand &band, int page, int pages,
                            const QDateTime &at) const
{
    if (control.kind == ReportControl::Kind::TextBox) {
        const QVariantMap *source = SourceOf(control, band);
        // The value of the control's field in the row or parent record SourceOf chose.
        const QVariant value = source ? source->value(control.field) : QVariant();
        if (isEmptyValue(value))
            return control.nullText;
        // An optional format function shapes values that are not empty.
        return control.format ? control.format(value) : value.toString();
    }
    QString out;
    const QString &text = control.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A % at the very end is kept as it is.
        if (text.at(i) != QLatin1Char('%') || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        const QChar code = text.at(i + 1);
        // E.g. "Page %p of %P" on page 2 of 5 gives "Page 2 of 5"; an unknown code such as %x is
        // kept as typed.
        if (code == QLatin1Char('d'))
            out += at.date().toString(QStringLiteral("dd.MM.yyyy"));
        else if (code == QLatin1Char('T'))
            out += at.time().toString(QStringLiteral("HH:mm:ss"));
        else if (code == QLatin1Char('p'))
            out += QString::number(page);
        else if (code == QLatin1Char('P'))
            out += QString::number(pages);
        else {
            out += text.at(i);
            continue;
        }
        // Skips the code letter.
        ++i;
    }
    return out;
}

int Report::print(QPagedPaintDevice &device) const
{
    // Gives the device the report's page size and margins before painting.
    device.setPageLayout(pageLayout);
    const QVector<ReportPage> pages = paginate();
    const QDateTime at = printedAt.isValid() ? printedAt : QDateTime::currentDateTime();
    QPainter painter;
    // 0 pages tells the caller painting could not begin.
    if (!painter.begin(&device))
        return 0;
    // Millimetres to this device's pixels, e.g. at 1200 dpi for a PDF from writePdf.
    const DeviceScale px{device.logicalDpiY() / 25.4};
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        for (const PlacedBand &band : pages[p]) {
            const auto &controls = band.section->controls;
            for (size_t i = 0; i < controls.size(); ++i) {
                const ReportControl &control = controls[i];
                if (!isShown(control, band))
                    continue;
                const double shift = band.shifts.value(qsizetype(i));
                // Band-relative position minus the part's cut-off top `from`, so a continued band
                // starts at its place on the new page.
                const QRectF rect = px(control.rect, band.top - band.from + shift);
                // Controls that are not text print only on the part where their top lies; text is
                // checked line by line below.
                if (!isTextControl(control) && !OnThisPart(band, topOf(control) + shift))
                    continue;
                switch (control.kind) {
                case ReportControl::Kind::Line:
                    painter.setPen(QPen(Qt::black, px(0.25)));
                    painter.drawLine(rect.topLeft(), rect.bottomRight());
                    break;
                case ReportControl::Kind::Image:
                    painter.drawImage(rect, control.image);
                    break;
                case ReportControl::Kind::Label:
                case ReportControl::Kind::TextBox: {
                    const TextLines text = LayOutText(control, displayText(control, band, p + 1, int(pages.size()), at));
                    painter.setFont(text.font);
                    painter.setPen(Qt::black);
                    // Padding narrows the box on both sides; each line is drawn in the whole box,
                    // aligned as the control asks, and moved down k line heights.
                    const QRectF first = rect.adjusted(px(control.padding), 0, -px(control.padding), 0);
                    for (qsizetype k = 0; k < text.lines.size(); ++k)
                        if (OnThisPart(band, topOf(control) + shift + LineTop(control, text, k)))
                            painter.drawText(first.translated(0, px(double(k) * text.lineHeight)),
                                             int(control.alignment) | Qt::TextSingleLine | Qt::TextDontClip, text.lines[k]);
                    break;
                }
                }
            }
        }
    }
    painter.end();
    return int(pages.size());
}

bool Report::writePdf(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QPdfWriter writer(&file);
    // The PDF is written at the measuring resolution, so text breaks exactly as it was measured.
    writer.setResolution(int(MeasuringDpi));
    writer.setTitle(caption.isEmpty() ? m_name : caption);
    const int pages = print(writer);
    // Fails when nothing was painted or the file reported a write error.
    return pages > 0 && file.error() == QFileDevice::NoError;
}

QVector<ReportRecord> GroupRecords(const QVector<QVariantMap> &rows, const QString &keyField, const QString &childName,
                                   const QString &countField)
{
    QVector<ReportRecord> records;
    for (const QVariantMap &row : rows) {
        const QVariant key = row.value(keyField);
        // A new record starts whenever the key differs from the row before, so rows must come
        // sorted by key; e.g. keys A, A, B, A give three records.
        if (records.isEmpty() || records.last().fields.value(keyField) != key) {
            ReportRecord parent;
            parent.fields.insert(keyField, key);
            records.append(parent);
        }
        // children[childName] creates the list on first use.
        records.last().children[childName].append(row);
    }
    for (ReportRecord &record : records)
        record.fields.insert(countField, qint32(record.children[childName].size()));
    return records;
}

QVector<ReportRecord> PlainRecords(const QVector<QVariantMap> &rows)
{
    QVector<ReportRecord> records;
    records.reserve(rows.size());
    for (const QVariantMap &row : rows)
        records.append({row, {}});
    return records;
}
