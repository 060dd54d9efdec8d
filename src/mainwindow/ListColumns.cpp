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

// New and changed rows widen their columns at once; a refilled or emptied list is fitted anew
// once the window has done its work, so that a column can also become narrower.
class ColumnFitter : public QObject
{
public:
    ColumnFitter(QAbstractItemView *list, QHeaderView *header, std::function<void(int)> fitColumn)
        : QObject(list), m_list(list), m_header(header), m_fitColumn(std::move(fitColumn))
    {
        m_pending.setSingleShot(true);
        m_pending.setInterval(0);
        connect(&m_pending, &QTimer::timeout, this, &ColumnFitter::fit);
        QAbstractItemModel *model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) { widen(parent, first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            widen(from.parent(), from.row(), to.row());
        });
        const auto refit = [this] { m_pending.start(); };
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, refit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, refit);
    }

    void fit()
    {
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

    void widen(const QModelIndex &parent, int first, int last)
    {
        const QAbstractItemModel *model = m_list->model();
        last = std::min(last, first + MeasuredRows - 1);
        for (int column = 0; column < m_header->count(); ++column) {
            if (!fitted(column))
                continue;
            int width = m_header->sectionSize(column);
            for (int row = first; row <= last; ++row)
                width = std::max(width, m_list->sizeHintForIndex(model->index(row, column, parent)).width());
            if (width > m_header->sectionSize(column))
                m_header->resizeSection(column, width);
        }
    }

    QAbstractItemView *m_list;
    QHeaderView *m_header;
    std::function<void(int)> m_fitColumn;
    QTimer m_pending;
};

// The widest of the header and of the first and last rows; a table would measure every row of a
// hidden list.
void fitTableColumn(QTableView *list, int column)
{
    QHeaderView *header = list->horizontalHeader();
    const QAbstractItemModel *model = list->model();
    const int rows = model->rowCount();
    int width = header->isHidden() ? 0 : header->sectionSizeHint(column);
    const auto measure = [&](int from, int to) {
        for (int row = from; row < to; ++row)
            width = std::max(width, list->sizeHintForIndex(model->index(row, column)).width());
    };
    measure(0, std::min(rows, MeasuredRows / 2));
    measure(std::max(MeasuredRows / 2, rows - MeasuredRows / 2), rows);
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
