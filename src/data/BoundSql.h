#pragma once
#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// A statement on DbConnection that failed: the database's own error.
struct SqlFailure
{
    QSqlError error;

    int number() const { return DbError::from(error).number; }
    QString description() const { return DbError::from(error).description; }
    // The statement broke a UNIQUE or PRIMARY KEY constraint (a second row with the same key).
    bool isDuplicateKey() const;
};

// Prepares `sql` on DbConnection, binds `values` in order to its "?" and runs it.
// Throws SqlFailure when preparing or running fails.
QSqlQuery ExecBound(const QString &sql, const QVariantList &values = {});
// The same for a query read once from the first row to the last (no row cache: large reads).
QSqlQuery ExecBoundForwardOnly(const QString &sql, const QVariantList &values = {});

// The first column of the first row of a query, or an invalid QVariant when there is no row.
QVariant ScalarBound(const QString &sql, const QVariantList &values = {});

// As ExecBound, for the statements that every pass of the receive handler runs: prepared once on
// DbConnection and kept until the connection closes. The returned query is the kept one: read its
// rows (or finish() it) before the same statement runs again, and use ExecBound for rows that are
// kept longer. Throws SqlFailure.
QSqlQuery &ExecKept(const QString &sql, const QVariantList &values = {});
// As ScalarBound, through the kept statement.
QVariant ScalarKept(const QString &sql, const QVariantList &values = {});
// Drops the kept statements; CloseDB calls it before the connection closes.
void ForgetKeptStatements();

// A LIKE pattern that finds `text` anywhere, with "%", "_" and "\" taken literally
// (use it with ESCAPE '\').
QString ContainsPattern(const QString &text);

// One transaction on DbConnection: committed by commit(), rolled back when left without it.
// It takes the write lock when it begins, so that it waits for another writer there (as any
// statement does) instead of failing when its first change finds the file locked.
class DbTransaction
{
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;
    void commit();

private:
    bool m_open = false;
};
