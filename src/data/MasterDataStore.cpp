/*
 * Keeps two in-memory tables that mirror the Zuechter and Tauben rows: breeders keyed by their
 * case-folded name and pigeons keyed by their case-folded ring number. The constructor prepares
 * the five insert and update statements and then fills both tables. StoreBreeder and StorePigeon
 * look a key up first. On a miss they insert a row and cache it with its new ID. On a hit they
 * merge the given values and write an UPDATE only when some field's text or nullness changed. The
 * tables are read only at construction, so they reflect only the rows present then and the writes
 * made through this object.
 */
#include "data/MasterDataStore.h"

#include "data/BoundSql.h"

namespace {
// The key a text is found by: case folded, so that "müller" finds "MÜLLER".
QString lookupKey(const QString &text)
{
    return text.toCaseFolded();
}

// True when exactly one side is null or the texts differ. An integer 5 and the string "5"
// therefore count as equal. A null and an empty string differ, because the nullness test runs
// before the text comparison, which would read both as "".
bool differs(const QVariant &stored, const QVariant &value)
{
    return stored.isNull() != value.isNull() || stored.toString() != value.toString();
}

// Binds `values` to positions 0, 1, 2 … in order and executes the reused prepared query. Every
// position of the statement must be given on each call so that no value from an earlier call is
// left bound. A failed execution throws SqlFailure carrying the driver's error.
void run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw SqlFailure{query.lastError()};
}
} // namespace

MasterDataStore::MasterDataStore()
{
    // Each statement is prepared once per store and reused for every call. There are two breeder
    // inserts so that a breeder without an Excel number leaves ExcelNummer to the column's default
    // instead of writing a null.
    m_insertBreeder = prepared(QStringLiteral("INSERT INTO Zuechter (Name, Land) VALUES (?, ?)"));
    m_insertNumberedBreeder = prepared(QStringLiteral("INSERT INTO Zuechter (Name, Land, ExcelNummer) VALUES (?, ?, ?)"));
    m_updateBreeder = prepared(QStringLiteral("UPDATE Zuechter SET Name = ?, Land = ?, ExcelNummer = ? WHERE ID = ?"));
    m_insertPigeon = prepared(
        QStringLiteral("INSERT INTO Tauben (Nummer, ZuechterID, ERing, Farbe, Gruppe) VALUES (?, ?, ?, ?, ?)"));
    m_updatePigeon = prepared(QStringLiteral(
        "UPDATE Tauben SET Nummer = ?, ZuechterID = ?, ERing = ?, Farbe = ?, Gruppe = ? WHERE rowid = ?"));
    // Loading runs only after all statements are prepared. If any prepare throws, the store is
    // never built and nothing is loaded.
    load();
}

// The query is bound to DbConnection(). A statement that does not prepare throws SqlFailure at
// construction rather than at its first use.
QSqlQuery MasterDataStore::prepared(const QString &sql)
{
    QSqlQuery query(DbConnection());
    if (!query.prepare(sql))
        throw SqlFailure{query.lastError()};
    return query;
}

void MasterDataStore::load()
{
    // Rows come in ID order, and a key is inserted only if it is absent, so the lowest ID wins.
    // For example, IDs 3 "Meier" and 7 "MEIER" both fold to one key, and that key maps to ID 3.
    QSqlQuery breeders = ExecBound(QStringLiteral("SELECT ID, Name, Land, ExcelNummer FROM Zuechter ORDER BY ID"));
    while (breeders.next()) {
        if (breeders.value(1).isNull())
            continue; // a name lookup never finds a breeder without a name
        const QString key = lookupKey(breeders.value(1).toString());
        if (!m_breeders.contains(key))
            m_breeders.insert(key, {breeders.value(0).toInt(), breeders.value(1), breeders.value(2), breeders.value(3)});
    }
    QSqlQuery pigeons = ExecBound(
        QStringLiteral("SELECT rowid, Nummer, ZuechterID, ERing, Farbe, Gruppe FROM Tauben ORDER BY rowid"));
    // Pigeons are likewise read in rowid order, and the first row per folded number is kept. A
    // null Nummer becomes the empty key, so only the first such row is cached.
    while (pigeons.next()) {
        const QString key = lookupKey(pigeons.value(1).toString());
        if (!m_pigeons.contains(key))
            m_pigeons.insert(key, {pigeons.value(0).toLongLong(), pigeons.value(1), pigeons.value(2), pigeons.value(3),
                                   pigeons.value(4), pigeons.value(5)});
    }
}

// The rows are deleted before the caches are cleared. If either DELETE throws, the caches keep
// their entries.
void MasterDataStore::DeleteAll()
{
    ExecBound(QStringLiteral("DELETE FROM Zuechter"));
    ExecBound(QStringLiteral("DELETE FROM Tauben"));
    m_breeders.clear();
    m_pigeons.clear();
}

qint32 MasterDataStore::StoreBreeder(const QString &name, const std::optional<QString> &land,
                                     const std::optional<QString> &excelNummer)
{
    const QString key = lookupKey(name);
    auto found = m_breeders.find(key);
    if (found == m_breeders.end()) {
        // A new breeder always gets a non-null land, "" when none is given. Its Excel number is
        // filled in from the database below.
        Breeder added{0, name, land.value_or(QStringLiteral("")), QVariant()};
        // without an Excel number the column keeps its default
        QSqlQuery &insert = excelNummer ? m_insertNumberedBreeder : m_insertBreeder;
        if (excelNummer)
            run(insert, {added.name, added.land, *excelNummer});
        else
            run(insert, {added.name, added.land});
        // The ID assigned by the database becomes the cached ID and the return value.
        added.id = insert.lastInsertId().toInt();
        // The stored ExcelNummer is read back so that the cache holds what the column really
        // contains, including its default when no number was given. Later `differs` checks then
        // compare against the real value.
        added.excelNummer = ScalarBound(QStringLiteral("SELECT ExcelNummer FROM Zuechter WHERE ID = ?"), {added.id});
        m_breeders.insert(key, added);
        return added.id;
    }
    // The name is always replaced, so a change of case alone, such as "meier" to "Meier", is
    // written. Land and number change only when they are given.
    Breeder changed = *found;
    changed.name = name;
    if (land)
        changed.land = *land;
    if (excelNummer)
        changed.excelNummer = *excelNummer;
    // An UPDATE runs only when something differs. The cache entry is replaced only after the
    // UPDATE succeeded, so a throw leaves it as it was.
    if (differs(found->name, changed.name) || differs(found->land, changed.land)
        || differs(found->excelNummer, changed.excelNummer)) {
        run(m_updateBreeder, {changed.name, changed.land, changed.excelNummer, changed.id});
        *found = changed;
    }
    return changed.id;
}

// Works like StoreBreeder for the pigeon of `nummer`. The breeder ID is always taken. When
// `values` is given, all three of ering, farbe and gruppe are replaced together, with no per-field
// choice.
void MasterDataStore::StorePigeon(const QString &nummer, qint32 breederId, const std::optional<PigeonValues> &values)
{
    const QString key = lookupKey(nummer);
    auto found = m_pigeons.find(key);
    if (found == m_pigeons.end()) {
        // Without `values`, the new row gets null ERing, Farbe and Gruppe.
        Pigeon added{0, nummer, breederId, QVariant(), QVariant(), QVariant()};
        if (values) {
            added.ering = values->ering;
            added.farbe = values->farbe;
            added.gruppe = values->gruppe;
        }
        run(m_insertPigeon, {added.nummer, added.breederId, added.ering, added.farbe, added.gruppe});
        // The rowid is kept because the UPDATE statement addresses the row by rowid.
        added.rowid = m_insertPigeon.lastInsertId().toLongLong();
        m_pigeons.insert(key, added);
        return;
    }
    Pigeon changed = *found;
    changed.nummer = nummer;
    changed.breederId = breederId;
    if (values) {
        changed.ering = values->ering;
        changed.farbe = values->farbe;
        changed.gruppe = values->gruppe;
    }
    // The loaded breederId comes from the database, while the new one is a qint32. `differs`
    // compares them as text, so an equal number does not count as a change.
    if (differs(found->nummer, changed.nummer) || differs(found->breederId, changed.breederId)
        || differs(found->ering, changed.ering) || differs(found->farbe, changed.farbe)
        || differs(found->gruppe, changed.gruppe)) {
        run(m_updatePigeon, {changed.nummer, changed.breederId, changed.ering, changed.farbe, changed.gruppe, changed.rowid});
        *found = changed;
    }
}
