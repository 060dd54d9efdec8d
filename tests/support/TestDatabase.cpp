/*
 * Sets up Data.mdb in a temporary program folder and gives tests a thin query layer: every
 * statement goes through exec, which binds values by position and turns any failure into a failing
 * test, and scalar and insert build on it. CloseDB runs before the base class removes the folder.
 */
#include "support/TestDatabase.h"

#include "data/Database.h"
#include "data/Install.h"
#include "data/Schema.h"
#include "support/MsgBoxRecorder.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QStringList>

TestDatabase::TestDatabase()
{
    // Answers any message box raised while the database is created, upgraded or opened, so setup
    // cannot block, and keeps its texts for the failure report.
    MsgBoxRecorder messages;
    DbError error;
    if (!CreateDeliveredDatabase(file(QStringLiteral("Data.mdb")), &error))
        ADD_FAILURE() << "creating Data.mdb: " << error.text().toStdString();
    // OpenDB is not tried when the upgrade fails.
    if (!UpgradeDatabase() || !OpenDB())
        ADD_FAILURE() << "preparing Data.mdb: " << messages.texts().join(QLatin1Char('\n')).toStdString();
}

TestDatabase::~TestDatabase()
{
    CloseDB();
}

QSqlDatabase TestDatabase::db() const
{
    return DbConnection();
}

QSqlQuery TestDatabase::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(DbConnection());
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok)
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

qint64 TestDatabase::insert(const QString &table, const QVariantMap &values) const
{
    // keys() and values() follow the same sorted key order, so {Nr: 3, Name: "A"} becomes "INSERT
    // INTO t (Name,Nr) VALUES (?,?)" with "A", 3 bound.
    const QStringList columns = values.keys();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return exec(sql, values.values()).lastInsertId().toLongLong();
}
