#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The link to the worksheet "Gesamtliste". A cell is named by its item "Z<row>S<column>" (row and
// column counted from 1). A cell's text arrives followed by CR LF, and a text sent to a cell is
// the value followed by CR LF (an emptied cell is CR LF alone).
class CellExchange
{
public:
    virtual ~CellExchange() = default;
    // Drops a link that is still open and links to the sheet anew. Throws CellLinkError when no
    // sheet answers.
    virtual void Open() = 0;
    // The text of the cell named by `item`, followed by CR LF.
    virtual QString Read(const QString &item) = 0;
    // Sends `text` to the cell named by `item` (a poke).
    virtual void Poke(const QString &item, const QString &text) = 0;
    // Makes the cells sent since Open last; nothing happens when none was sent. Throws
    // CellLinkError.
    virtual void Finish() = 0;
};

// A failing link: the number and description the caller reports.
struct CellLinkError
{
    int number = 0;
    QString description;
};

// "Z" & row & "S" & column.
QString CellItem(int row, int column);

// The sheet kept in a worksheet file: lines of cells separated by ";", each line ending with
// CR LF, in the code page of `codec`. The file is read whole when the link opens and written back
// whole and atomically by Finish. A row keeps its number of cells (trailing empty cells included)
// unless a cell beyond them is sent.
class WorksheetFileLink : public CellExchange
{
public:
    struct Codec
    {
        std::function<QString(const QByteArray &)> decode;
        std::function<QByteArray(const QString &)> encode;
    };

    WorksheetFileLink(const QString &path, Codec codec);

    void Open() override;
    QString Read(const QString &item) override;
    void Poke(const QString &item, const QString &text) override;
    void Finish() override;

    QString path() const { return m_path; }

private:
    QString m_path;
    Codec m_codec;
    QList<QStringList> m_rows;
    bool m_open = false;
    bool m_changed = false;
};
