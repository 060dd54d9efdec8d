#pragma once
#include "support/TempProgramFolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A fresh program folder whose Data.mdb holds the current schema (base tables, then the
// upgrade) and is open on DbConnection while the object lives, as after OpenDB without a main
// window. A failure while setting it up or in a statement fails the running test.
class TestDatabase : public TempProgramFolder
{
public:
    TestDatabase();
    ~TestDatabase();

    QSqlDatabase db() const;
    // Runs one statement with `values` bound in order to its "?" placeholders.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // Inserts one row (column name -> value) and returns its rowid (the AutoNumber ID where the
    // table has one).
    qint64 insert(const QString &table, const QVariantMap &values) const;
};
