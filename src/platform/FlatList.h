#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTableView>

// The rows of a FlatList: plain texts, one list of cells per row.
class FlatListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setHeaderLabels(const QStringList &labels);
    void setHeaderText(int column, const QString &text);
    void setColumnCount(int count);
    QString text(int row, int column) const;
    void appendRows(const QList<QStringList> &rows);
    void clear();
    // The first row showing `text` in `column`; -1 when none does.
    int findRow(int column, const QString &text) const;

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
    // The first row of each text of one column, for the rows looked over so far (rows are only
    // ever appended, so the index grows with them).
    mutable int m_indexedColumn = -1;
    mutable int m_indexedRows = 0;
    mutable QHash<QString, int> m_index;
};

// A list of text rows under column headers, for lists that grow to tens of thousands of rows while
// they are shown: a row is appended without laying out the rows before it again, and every row
// has the height of the list's font.
class FlatList : public QTableView
{
public:
    explicit FlatList(QWidget *parent = nullptr);

    void setHeaderLabels(const QStringList &labels) { m_model.setHeaderLabels(labels); }
    void setHeaderText(int column, const QString &text) { m_model.setHeaderText(column, text); }
    QString headerText(int column) const;
    void setColumnCount(int count) { m_model.setColumnCount(count); }
    int columnCount() const { return m_model.columnCount(); }

    int rowCount() const { return m_model.rowCount(); }
    QString text(int row, int column) const { return m_model.text(row, column); }
    // Cells beyond the list's columns are not shown.
    void appendRow(const QStringList &cells) { m_model.appendRows({cells}); }
    void appendRows(const QList<QStringList> &rows) { m_model.appendRows(rows); }
    void clear() { m_model.clear(); }
    int findRow(int column, const QString &text) const { return m_model.findRow(column, text); }

    // -1 when no row is current.
    int currentRow() const;
    // The row made current and selected, and brought into view.
    void showRow(int row);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitRowHeight();

    FlatListModel m_model;
};
