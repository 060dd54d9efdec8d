#include "mainwindow/ListColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

// Rows measured per column when the whole list is fitted: enough for every value form, bounded
// for lists of thousands.
constexpr int MeasuredRows = 500;

// New and changed rows widen their columns at once; a refilled or emptied list is fitted anew
// once the window has done its work, so that a column can also become narrower.
class ColumnFitter : public QObject
{
public:
    explicit ColumnFitter(QTreeView *list) : QObject(list), m_list(list)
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
        const int last = m_list->header()->count() - 1;
        for (int column = 0; column < last; ++column)
            if (fitted(column))
                m_list->resizeColumnToContents(column);
    }

private:
    // A column the window keeps at zero width stays hidden; the last one takes the rest.
    bool fitted(int column) const
    {
        const QHeaderView *header = m_list->header();
        return column < header->count() - 1 && header->sectionSize(column) > 0 && !header->isSectionHidden(column);
    }

    void widen(const QModelIndex &parent, int first, int last)
    {
        QHeaderView *header = m_list->header();
        const QAbstractItemModel *model = m_list->model();
        last = std::min(last, first + MeasuredRows - 1);
        for (int column = 0; column < header->count(); ++column) {
            if (!fitted(column))
                continue;
            int width = header->sectionSize(column);
            for (int row = first; row <= last; ++row)
                width = std::max(width, m_list->sizeHintForIndex(model->index(row, column, parent)).width());
            if (width > header->sectionSize(column))
                header->resizeSection(column, width);
        }
    }

    QTreeView *m_list;
    QTimer m_pending;
};

} // namespace

void FitColumnsToContents(QTreeView *list)
{
    QHeaderView *header = list->header();
    header->setStretchLastSection(true);
    header->setResizeContentsPrecision(MeasuredRows);
    auto *fitter = new ColumnFitter(list);
    fitter->fit();
}
