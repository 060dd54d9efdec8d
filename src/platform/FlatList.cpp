/*
 * A read-only table of plain text rows with single-row selection, over a model held by value.
 * FlatList forwards header, row and search calls to FlatListModel, which stores headers and rows
 * as string lists and signals its views of each change. findRow keeps a lazily grown text-to-row
 * index for one column, which later calls extend over appended rows and clear drops.
 */
#include "platform/FlatList.h"

#include <QEvent>
#include <QHeaderView>

int FlatListModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FlatListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant FlatListModel::data(const QModelIndex &index, int role) const
{
    // Only display text is served; every other role gets an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return text(index.row(), index.column());
}

QVariant FlatListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers.at(section);
}

void FlatListModel::setHeaderLabels(const QStringList &labels)
{
    // A different label count changes the column count, which views take only through a model
    // reset; the same count just renames the headers.
    if (labels.size() != m_headers.size()) {
        beginResetModel();
        m_headers = labels;
        endResetModel();
        return;
    }
    m_headers = labels;
    // Guarded because an empty list would give the range 0 to -1.
    if (!labels.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(labels.size()) - 1);
}

void FlatListModel::setHeaderText(int column, const QString &text)
{
    if (column < 0 || column >= m_headers.size())
        return;
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void FlatListModel::setColumnCount(int count)
{
    // Keeps the first `count` labels and pads with empty ones, e.g. labels {A,B,C} with count 2
    // give {A,B}, with count 4 give {A,B,C,""}.
    QStringList labels = m_headers.mid(0, count);
    while (labels.size() < count)
        labels.append(QString());
    setHeaderLabels(labels);
}

QString FlatListModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    // value() gives an empty text for a cell the row does not have.
    return m_rows.at(row).value(column);
}

void FlatListModel::appendRows(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    // E.g. 100 rows and 3 appended signal rows 100 to 102.
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
}

void FlatListModel::clear()
{
    // Forgets the indexed column even with no rows, so the next findRow on a real column rebuilds
    // its index from row 0.
    m_indexedColumn = -1;
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int FlatListModel::findRow(int column, const QString &text) const
{
    if (column != m_indexedColumn) {
        m_indexedColumn = column;
        m_indexedRows = 0;
        m_index.clear();
    }
    // Indexes only the rows appended since the last call, e.g. after 1000 indexed rows and 10
    // appended only rows 1000 to 1009 are read.
    for (; m_indexedRows < m_rows.size(); ++m_indexedRows) {
        const QString shown = m_rows.at(m_indexedRows).value(column);
        // The first row with a text keeps the entry, so a duplicated text finds its earliest row.
        if (!m_index.contains(shown))
            m_index.insert(shown, m_indexedRows);
    }
    return m_index.value(text, -1);
}

FlatList::FlatList(QWidget *parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *columns = horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    QHeaderView *rows = verticalHeader();
    rows->hide();
    // Rows get a fixed height, set by fitRowHeight, so the view does not size each row from its
    // contents.
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
}

QString FlatList::headerText(int column) const
{
    return m_model.headerData(column, Qt::Horizontal).toString();
}

int FlatList::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FlatList::showRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex index = m_model.index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
}

void FlatList::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

void FlatList::fitRowHeight()
{
    // Font height plus two pixels; run again on each font change from changeEvent.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
}
