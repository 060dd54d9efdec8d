#include "mainwindow/ListColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace {

// Rows measured per column: enough for every value form, bounded for lists of thousands.
constexpr int MeasuredRows = 500;

class ColumnFitter : public QObject
{
public:
    explicit ColumnFitter(QTreeView *list) : QObject(list), m_list(list)
    {
        m_pending.setSingleShot(true);
        m_pending.setInterval(0);
        connect(&m_pending, &QTimer::timeout, this, &ColumnFitter::fit);
        QAbstractItemModel *model = list->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::schedule);
    }

    void schedule() { m_pending.start(); }

    void fit()
    {
        QHeaderView *header = m_list->header();
        const int last = header->count() - 1;
        for (int column = 0; column < last; ++column) {
            if (header->sectionSize(column) == 0 || header->isSectionHidden(column))
                continue;
            m_list->resizeColumnToContents(column);
        }
    }

private:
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
