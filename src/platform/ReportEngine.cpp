#include "platform/ReportEngine.h"

#include <QFile>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace {

ReportControl &addControl(ReportSection &section, ReportControl::Kind kind, const QString &name, const QRectF &rect)
{
    ReportControl &control = section.controls.emplace_back();
    control.kind = kind;
    control.name = name;
    control.rect = rect;
    return control;
}

bool isEmptyValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Millimetres to device pixels of the painter's device.
struct DeviceScale
{
    double pixelsPerMm;

    double operator()(double mm) const { return mm * pixelsPerMm; }
    QRectF operator()(const QRectF &mm, double top) const
    {
        return {mm.x() * pixelsPerMm, (mm.y() + top) * pixelsPerMm, mm.width() * pixelsPerMm, mm.height() * pixelsPerMm};
    }
};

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
    return addControl(*this, ReportControl::Kind::Line, name, QRectF(line.p1(), line.p2()));
}

ReportControl &ReportSection::image(const QString &name, const QRectF &rect, const QImage &image)
{
    ReportControl &control = addControl(*this, ReportControl::Kind::Image, name, rect);
    control.image = image;
    return control;
}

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
    return const_cast<ReportSection &>(std::as_const(*this).section(name));
}

const ReportSection &Report::section(const QString &name) const
{
    for (const ReportSection &section : m_sections)
        if (section.name == name)
            return section;
    throw std::out_of_range(QStringLiteral("%1 has no section %2").arg(m_name, name).toStdString());
}

ReportControl &Report::control(const QString &section, const QString &name)
{
    return const_cast<ReportControl &>(std::as_const(*this).control(section, name));
}

const ReportControl &Report::control(const QString &sectionName, const QString &name) const
{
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
    m_records = std::move(records);
}

const ReportSection *Report::firstOf(SectionRole role) const
{
    for (const ReportSection &section : m_sections)
        if (section.role == role && section.visible)
            return &section;
    return nullptr;
}

QString Report::detailMember() const
{
    if (const ReportSection *detail = firstOf(SectionRole::Detail))
        for (const ReportControl &control : detail->controls)
            if (!control.dataMember.isEmpty())
                return control.dataMember;
    return QString();
}

QVector<ReportPage> Report::paginate() const
{
    const double pageHeight = pageLayout.paintRect(QPageLayout::Millimeter).height();
    const ReportSection *pageHeader = firstOf(SectionRole::PageHeader);
    const ReportSection *pageFooter = firstOf(SectionRole::PageFooter);
    const ReportSection *groupHeader = firstOf(SectionRole::GroupHeader);
    const ReportSection *groupFooter = firstOf(SectionRole::GroupFooter);
    const ReportSection *detail = firstOf(SectionRole::Detail);
    const double bottom = pageHeight - (pageFooter ? pageFooter->height : 0);

    QVector<ReportPage> pages;
    ReportPage page;
    double y = 0;
    bool bodyOnPage = false;

    auto place = [&](const ReportSection *section, const QVariantMap *row, const QVariantMap *parent) {
        page.append({section, y, row, parent});
        y += section->height;
    };
    auto endPage = [&] {
        if (pageFooter)
            page.append({pageFooter, bottom, nullptr, nullptr});
        pages.append(page);
        page.clear();
        y = 0;
        bodyOnPage = false;
    };
    // A body section, with `keep` millimetres of what must follow it on the same page.
    auto body = [&](const ReportSection *section, const QVariantMap *row, const QVariantMap *parent, double keep) {
        if (!section)
            return;
        if (bodyOnPage && y + section->height + keep > bottom) {
            endPage();
            if (pageHeader)
                place(pageHeader, nullptr, nullptr);
        }
        place(section, row, parent);
        bodyOnPage = true;
    };

    if (const ReportSection *reportHeader = firstOf(SectionRole::ReportHeader))
        place(reportHeader, nullptr, nullptr);
    if (pageHeader)
        place(pageHeader, nullptr, nullptr);

    if (groupHeader) {
        const QString member = detailMember();
        for (const ReportRecord &record : m_records) {
            // The placed bands point into the rows themselves: no copy of them may be taken here.
            static const QVector<QVariantMap> none;
            const auto found = record.children.constFind(member);
            const QVector<QVariantMap> &children = found == record.children.cend() ? none : *found;
            const double keep = detail && !children.isEmpty() ? detail->height : 0;
            body(groupHeader, &record.fields, nullptr, keep);
            for (const QVariantMap &child : children)
                body(detail, &child, &record.fields, 0);
            body(groupFooter, &record.fields, nullptr, 0);
        }
    } else {
        for (const ReportRecord &record : m_records)
            body(detail, &record.fields, nullptr, 0);
    }
    body(firstOf(SectionRole::ReportFooter), nullptr, nullptr, 0);
    endPage();
    return pages;
}

QString Report::displayText(const ReportControl &control, const PlacedBand &band, int page, int pages,
                            const QDateTime &at) const
{
    if (control.kind == ReportControl::Kind::TextBox) {
        const QVariantMap *source = band.parent && control.dataMember.isEmpty() ? band.parent : band.row;
        const QVariant value = source ? source->value(control.field) : QVariant();
        if (isEmptyValue(value))
            return control.nullText;
        return control.format ? control.format(value) : value.toString();
    }
    QString out;
    const QString &text = control.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%') || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        const QChar code = text.at(i + 1);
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
        ++i;
    }
    return out;
}

int Report::print(QPagedPaintDevice &device) const
{
    device.setPageLayout(pageLayout);
    const QVector<ReportPage> pages = paginate();
    const QDateTime at = printedAt.isValid() ? printedAt : QDateTime::currentDateTime();
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const DeviceScale px{device.logicalDpiY() / 25.4};
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        for (const PlacedBand &band : pages[p]) {
            for (const ReportControl &control : band.section->controls) {
                if (!control.visible)
                    continue;
                const QRectF rect = px(control.rect, band.top);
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
                    QFont font(control.fontFamily);
                    font.setPointSizeF(control.pointSize);
                    font.setBold(control.bold);
                    painter.setFont(font);
                    painter.setPen(Qt::black);
                    painter.drawText(rect, int(control.alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                                     displayText(control, band, p + 1, int(pages.size()), at));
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
    writer.setResolution(300);
    writer.setTitle(caption.isEmpty() ? m_name : caption);
    const int pages = print(writer);
    return pages > 0 && file.error() == QFileDevice::NoError;
}

QVector<ReportRecord> GroupRecords(const QVector<QVariantMap> &rows, const QString &keyField, const QString &childName,
                                   const QString &countField)
{
    QVector<ReportRecord> records;
    for (const QVariantMap &row : rows) {
        const QVariant key = row.value(keyField);
        if (records.isEmpty() || records.last().fields.value(keyField) != key) {
            ReportRecord parent;
            parent.fields.insert(keyField, key);
            records.append(parent);
        }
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
