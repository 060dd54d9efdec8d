/*
 * Implements CellExchange over a semicolon-separated text file. Open reads and decodes the whole
 * file into m_rows and marks the link open. Read and Poke require an open link, parse the
 * "Z<row>S<column>" item and work only on m_rows. Finish writes all rows back through QSaveFile
 * when a Poke changed something. Failures are thrown as CellLinkError with the numbers below.
 */
#include "platform/CellExchange.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
const QString LineEnd = QStringLiteral("\r\n");

// Link errors with the numbers the runtime gives failing DDE conversations.
constexpr int NoServerAnswered = 282;
constexpr int LinkNotOpen = 294;
constexpr int BadItem = 285;
constexpr int SheetNotWritten = 286;

struct Cell
{
    int row = 0;
    int column = 0;
};

Cell parseItem(const QString &item)
{
    // Rows run from 1 to 7 digits and columns from 1 to 5 digits, with no leading zero. For
    // example "Z12S3" is row 12, column 3, while "Z0S1" or "z1s1" throws BadItem.
    static const QRegularExpression re(QStringLiteral("^Z([1-9][0-9]{0,6})S([1-9][0-9]{0,4})$"));
    const auto m = re.match(item);
    if (!m.hasMatch())
        throw CellLinkError{BadItem, QStringLiteral("Unbekannte Zelle: ") + item};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}
} // namespace

QString CellItem(int row, int column)
{
    return QStringLiteral("Z%1S%2").arg(row).arg(column);
}

WorksheetFileLink::WorksheetFileLink(const QString &path, Codec codec)
    : m_path(path), m_codec(std::move(codec))
{
}

void WorksheetFileLink::Open()
{
    m_open = false;
    m_changed = false;
    m_rows.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw CellLinkError{NoServerAnswered, file.errorString() + QStringLiteral(": ") + m_path};
    QString text = m_codec.decode(file.readAll());
    // Dropping one final newline keeps it from adding an empty row. An empty file gives no rows at
    // all.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty()) {
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            m_rows.append(line.split(QLatin1Char(';')));
        }
    }
    m_open = true;
}

QString WorksheetFileLink::Read(const QString &item)
{
    if (!m_open)
        throw CellLinkError{LinkNotOpen, QStringLiteral("Keine Verbindung zur Tabelle")};
    const Cell cell = parseItem(item);
    // Cells outside the rows read give an empty text. For example, Z5S2 on a three-row sheet
    // returns CR LF alone.
    const QStringList row = m_rows.value(cell.row - 1);
    return row.value(cell.column - 1) + LineEnd;
}

void WorksheetFileLink::Poke(const QString &item, const QString &text)
{
    if (!m_open)
        throw CellLinkError{LinkNotOpen, QStringLiteral("Keine Verbindung zur Tabelle")};
    const Cell cell = parseItem(item);
    QString value = text;
    if (value.endsWith(LineEnd))
        value.chop(LineEnd.size());
    // Each row added to reach the poked row holds one empty cell.
    while (m_rows.size() < cell.row)
        m_rows.append(QStringList{QString()});
    QStringList &row = m_rows[cell.row - 1];
    while (row.size() < cell.column)
        row.append(QString());
    // An unchanged value leaves m_changed alone, so Finish does not rewrite a file whose cells
    // were only re-sent.
    if (row[cell.column - 1] == value)
        return;
    row[cell.column - 1] = value;
    m_changed = true;
}

void WorksheetFileLink::Finish()
{
    if (!m_changed)
        return;
    QString text;
    for (const QStringList &row : m_rows)
        text += row.join(QLatin1Char(';')) + LineEnd;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_codec.encode(text)) < 0 || !file.commit())
        throw CellLinkError{SheetNotWritten, file.errorString() + QStringLiteral(": ") + m_path};
    // The flag is cleared only after a successful commit, so after a failed write a later Finish
    // tries again.
    m_changed = false;
}
