#include "mainwindow/ListColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// Rows measured per column when the whole list is fitted: enough for every value form, bounded
// for lists of thousands.
constexpr int MeasuredRows = 500;

// Calls `measure` for the rows of [first, last] that are measured: all of them, or the first and
// the last MeasuredRows / 2 of a longer run.
template<typename Measure>
void forSampledRows(int first, int last, Measure measure)
{
    constexpr int Half = MeasuredRows / 2;
    for (int row = first; row <= last && row < first + Half; ++row)
        measure(row);
    for (int row = std::max(first + Half, last - Half + 1); row <= last; ++row)
        measure(row);
}

// New and changed rows widen their columns once the window has done its work (so a burst of rows,
// or the rows of a restart, is measured once, and never inside the pass that added them); a
// refilled or emptied list is fitted anew, so that a column can also become narrower.
class ColumnFitter : public QObject
{
public:
    ColumnFitter(QAbstractItemView *list, QHeaderView *header, std::function<void(int)> fitColumn)
        : QObject(list), m_list(list), m_header(header), m_fitColumn(std::move(fitColumn))
    {
        for (QTimer *timer : {&m_refitPending, &m_widenPending}) {
            timer->setSingleShot(true);
            timer->setInterval(0);
        }
        connect(&m_refitPending, &QTimer::timeout, this, &ColumnFitter::fit);
        connect(&m_widenPending, &QTimer::timeout, this, &ColumnFitter::widenNewRows);
        QAbstractItemModel *model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) { noteNewRows(parent, first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            noteNewRows(from.parent(), from.row(), to.row());
        });
        const auto refit = [this] {
            if (!m_refitPending.isActive())
                m_refitPending.start();
        };
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, refit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, refit);
    }

    void fit()
    {
        m_widenPending.stop();
        m_newFirst = m_newLast = -1;
        const int last = m_header->count() - 1;
        for (int column = 0; column < last; ++column)
            if (fitted(column))
                m_fitColumn(column);
    }

private:
    // A column the window keeps at zero width stays hidden; the last one takes the rest.
    bool fitted(int column) const
    {
        return column < m_header->count() - 1 && m_header->sectionSize(column) > 0 && !m_header->isSectionHidden(column);
    }

    void noteNewRows(const QModelIndex &parent, int first, int last)
    {
        if (parent.isValid()) {
            widen(parent, first, last);
            return;
        }
        m_newFirst = m_newFirst < 0 ? first : std::min(m_newFirst, first);
        m_newLast = std::max(m_newLast, last);
        if (!m_widenPending.isActive())
            m_widenPending.start();
    }

    void widenNewRows()
    {
        const int first = m_newFirst;
        const int last = std::min(m_newLast, m_list->model()->rowCount() - 1);
        m_newFirst = m_newLast = -1;
        if (first >= 0 && !m_refitPending.isActive())
            widen(QModelIndex(), first, last);
    }

    void widen(const QModelIndex &parent, int first, int last)
    {
        const QAbstractItemModel *model = m_list->model();
        for (int column = 0; column < m_header->count(); ++column) {
            if (!fitted(column))
                continue;
            int width = m_header->sectionSize(column);
            forSampledRows(first, last, [&](int row) {
                width = std::max(width, m_list->sizeHintForIndex(model->index(row, column, parent)).width());
            });
            if (width > m_header->sectionSize(column))
                m_header->resizeSection(column, width);
        }
    }

    QAbstractItemView *m_list;
    QHeaderView *m_header;
    std::function<void(int)> m_fitColumn;
    QTimer m_refitPending;
    QTimer m_widenPending;
    int m_newFirst = -1;
    int m_newLast = -1;
};

// The widest of the header and of the sampled rows; a table's own fitting would measure every
// row of a hidden list.
void fitTableColumn(QTableView *list, int column)
{
    QHeaderView *header = list->horizontalHeader();
    const QAbstractItemModel *model = list->model();
    int width = header->isHidden() ? 0 : header->sectionSizeHint(column);
    forSampledRows(0, model->rowCount() - 1, [&](int row) {
        width = std::max(width, list->sizeHintForIndex(model->index(row, column)).width());
    });
    header->resizeSection(column, width);
}

} // namespace

void FitColumnsToContents(QTreeView *list)
{
    QHeaderView *header = list->header();
    header->setStretchLastSection(true);
    header->setResizeContentsPrecision(MeasuredRows);
    auto *fitter = new ColumnFitter(list, header, [list](int column) { list->resizeColumnToContents(column); });
    fitter->fit();
}

void FitColumnsToContents(QTableView *list)
{
    list->horizontalHeader()->setStretchLastSection(true);
    auto *fitter = new ColumnFitter(list, list->horizontalHeader(), [list](int column) { fitTableColumn(list, column); });
    fitter->fit();
}
