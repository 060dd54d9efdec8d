/*
 * Runs parameterized statements on DbConnection and turns every failed prepare or exec into a
 * thrown SqlFailure that carries the driver's error. ExecBound prepares the statement again on
 * each call. ExecKept keeps one prepared query per SQL text in a process-wide table, which
 * ForgetKeptStatements empties. DbTransaction wraps a series of such calls between BEGIN IMMEDIATE
 * and COMMIT, and its destructor rolls back when no commit succeeded.
 */
#include "data/BoundSql.h"

#include <QHash>

#include <memory>

namespace {
// SQLite's extended result codes of a UNIQUE and a PRIMARY KEY violation.
constexpr int SqliteConstraintUnique = 2067;
constexpr int SqliteConstraintPrimaryKey = 1555;
} // namespace

bool SqlFailure::isDuplicateKey() const
{
    // The native code comes as text, such as "2067"; text that is no number gives 0 and so counts
    // as no duplicate.
    const int code = error.nativeErrorCode().toInt();
    return code == SqliteConstraintUnique || code == SqliteConstraintPrimaryKey;
}

namespace {
QSqlQuery execBound(const QString &sql, const QVariantList &values, bool forwardOnly)
{
    QSqlQuery query(DbConnection());
    // This must be set before prepare and exec to take effect.
    query.setForwardOnly(forwardOnly);
    if (!query.prepare(sql))
        throw SqlFailure{query.lastError()};
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw SqlFailure{query.lastError()};
    return query;
}
} // namespace

QSqlQuery ExecBound(const QString &sql, const QVariantList &values)
{
    return execBound(sql, values, false);
}

QSqlQuery ExecBoundForwardOnly(const QString &sql, const QVariantList &values)
{
    return execBound(sql, values, true);
}

QVariant ScalarBound(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = ExecBound(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

namespace {
QHash<QString, std::shared_ptr<QSqlQuery>> &keptStatements()
{
    static QHash<QString, std::shared_ptr<QSqlQuery>> statements;
    return statements;
}
} // namespace

QSqlQuery &ExecKept(const QString &sql, const QVariantList &values)
{
    // operator[] inserts an empty pointer for a new text, so a failed prepare removes that entry
    // again.
    std::shared_ptr<QSqlQuery> &kept = keptStatements()[sql];
    if (!kept) {
        auto query = std::make_shared<QSqlQuery>(DbConnection());
        if (!query->prepare(sql)) {
            keptStatements().remove(sql);
            throw SqlFailure{query->lastError()};
        }
        kept = query;
    }
    // The reference stays valid only until ForgetKeptStatements clears the table.
    QSqlQuery &query = *kept;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw SqlFailure{query.lastError()};
    return query;
}

QVariant ScalarKept(const QString &sql, const QVariantList &values)
{
    QSqlQuery &query = ExecKept(sql, values);
    const QVariant value = query.next() ? query.value(0) : QVariant();
    // Ends the read, so the same kept statement can run again on the next call.
    query.finish();
    return value;
}

void ForgetKeptStatements()
{
    keptStatements().clear();
}

QString ContainsPattern(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled first, so the escapes added next are not doubled as well; "5%_a"
    // becomes "%5\%\_a%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

DbTransaction::DbTransaction()
{
    QSqlQuery begin(DbConnection());
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw SqlFailure{begin.lastError()};
    // Set only after BEGIN succeeded; a constructor that throws runs no destructor, so a failed
    // begin is never rolled back.
    m_open = true;
}

DbTransaction::~DbTransaction()
{
    if (m_open)
        DbConnection().rollback();
}

// COMMIT runs as a statement of its own, as BEGIN does: QSqlDatabase::commit() reports SQLite's
// text without its result code, and in WAL mode COMMIT is where a full disk shows.
void DbTransaction::commit()
{
    QSqlQuery commit(DbConnection());
    if (!commit.exec(QStringLiteral("COMMIT")))
        throw SqlFailure{commit.lastError()};
    // Cleared only after COMMIT succeeded, so when COMMIT throws, the destructor still rolls back.
    m_open = false;
}
