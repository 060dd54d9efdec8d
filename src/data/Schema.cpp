/*
 * Creates and upgrades the SQLite schema of the program's data file. Static tables describe the
 * base tables, the tables added later and an ordered list of upgrade steps. Each step becomes SQL
 * that runs only when its table or column is missing, so the upgrade works on any older database
 * and changes nothing on a current one. CreateBaseTables and UpgradeSchema each do all their work
 * in one transaction, which is rolled back on the first failure and reported through a DbError.
 * UpgradeDatabase opens the data file on a connection of its own, runs the upgrade and shows an
 * error box when it fails.
 */
#include "data/Schema.h"

#include "data/Global.h"
#include "data/ProgramFolder.h"
#include "platform/MsgBox.h"

#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

// Column definitions (the SQL after the column's name).
const char AutoNumber[] = "INTEGER PRIMARY KEY AUTOINCREMENT";
// Text columns compare and sort without regard to letter case, so keys such as ring numbers match
// whatever case they were typed in.
const char Text[] = "TEXT COLLATE NOCASE";
const char TextEmpty[] = "TEXT COLLATE NOCASE DEFAULT ''";
const char TextZero[] = "TEXT COLLATE NOCASE DEFAULT '0'";
const char TextCommaZero[] = "TEXT COLLATE NOCASE DEFAULT ',0'";
const char KeyTextZero[] = "TEXT NOT NULL COLLATE NOCASE DEFAULT '0'";
const char KeyTextEmpty[] = "TEXT NOT NULL COLLATE NOCASE DEFAULT ''";
const char Number[] = "INTEGER";
const char NumberZero[] = "INTEGER DEFAULT 0";
const char KeyNumberZero[] = "INTEGER NOT NULL DEFAULT 0";
const char Real[] = "REAL";
const char RealZero[] = "REAL DEFAULT 0";
const char Date[] = "TEXT";
// The default is the runtime's day 0 (Regional::ZeroDate) at midnight, in the text form the Date
// columns hold.
const char DateZero[] = "TEXT DEFAULT '1899-12-30 00:00:00'";
const char BooleanTrue[] = "BOOLEAN DEFAULT 1";
// X'' is the literal for an empty blob, so new rows get an empty value rather than NULL.
const char BinaryEmpty[] = "BLOB DEFAULT X''";

struct Column
{
    const char *name;
    // The SQL is put unchanged after the quoted column name, so it must be a complete column
    // definition on its own.
    const char *definition;
};

struct Table
{
    const char *name;
    std::vector<Column> columns;
    const char *primaryKey = nullptr; // column list of the table's key, if any
};

// The base tables hold the columns that every database had before the upgrade steps existed.
const std::vector<Table> &baseTables()
{
    // The list is built once, on the first call, and CreateBaseTables creates the tables in this
    // order. Zuechter and Reiseplan number their rows themselves, and Tauben.Nummer is the one
    // column here declared UNIQUE.
    static const std::vector<Table> tables = {
        {"Zuechter", {{"ID", AutoNumber}, {"Name", Text}, {"Adresse", Text}, {"Land", Text}}},
        {"Tauben",
         {{"Nummer", "TEXT NOT NULL COLLATE NOCASE UNIQUE"},
          {"Farbe", Text},
          {"Gruppe", Text},
          {"ERing", Text},
          {"ZuechterID", Number}}},
        {"Reiseplan",
         {{"ID", AutoNumber},   {"Ort", Text},      {"Auflass", Date},   {"Laenge", Real},
          {"Breite", Real},     {"LGrad", Real},    {"LMin", Real},      {"LSec", Real},
          {"BGrad", Real},      {"BMin", Real},     {"BSec", Real},      {"Entfernung", Number},
          {"MinSpeed", Real},   {"Endzeit", Date},  {"Gesetzt", Number}, {"Konstatiert", Number}}},
        {"Flugdaten",
         {{"TaubenNr", Text},
          {"FlugID", Number},
          {"Gesetzt", Date},
          {"Konstatiert", Date},
          {"Sec", Real},
          {"Geschwindigkeit", Real},
          {"Rang", Number},
          {"Ankunft", Text}}},
        {"Training",
         {{"TaubenNr", Text},
          {"Name", Text},
          {"Konstatiert", Date},
          {"Sec", Real},
          {"Rang", Number},
          {"Ankunft", Text}}},
        {"TrainingRaces", {{"TaubenNr", Text}, {"Konstatiert", Date}, {"Ankunft", Text}}},
    };
    return tables;
}

// The tables that the upgrade creates, with the columns of their creation.
const Table AspunktePrint = {"AspunktePrint",
                             {{"Rang", NumberZero},
                              {"AsTaubennummer", KeyTextZero},
                              {"GesamtAsPunkte", RealZero},
                              {"Flug1", RealZero},
                              {"Flug2", RealZero},
                              {"Flug3", RealZero},
                              {"Flug4", RealZero},
                              {"Flug5", RealZero},
                              {"Flug6", RealZero},
                              {"Flug7", RealZero},
                              {"Flug8", RealZero},
                              {"Flug9", RealZero},
                              {"Flug10", RealZero},
                              {"FluegePunkte", TextZero},
                              {"Preise", RealZero}},
                             "AsTaubennummer"};
const Table TAbstammung = {"TAbstammung", {{"TID", KeyTextEmpty}, {"Abstammung", BinaryEmpty}}, "TID"};
const Table STraining = {"STraining",
                         {{"STrainingID", KeyNumberZero}, {"Datum", DateZero}, {"Info", TextZero}},
                         "STrainingID"};
// The key text is put unchanged into PRIMARY KEY (...), so "Taubennummer, STID" gives a key over
// both columns.
const Table STrainingData = {"STrainingData",
                             {{"Taubennummer", KeyTextZero},
                              {"STID", KeyNumberZero},
                              {"Konstatiert", DateZero},
                              {"Rang", NumberZero},
                              {"Ankunft", TextZero},
                              {"Sec", RealZero},
                              {"Name", TextZero}},
                             "Taubennummer, STID"};

// One upgrade step: create `table` when it is missing, or add `column` to `tableName` when it
// is missing (then run `followUp`).
struct Step
{
    // Set only for a table step. When it is null, tableName and column describe a column to add.
    const Table *table = nullptr;
    const char *tableName = nullptr;
    Column column = {nullptr, nullptr};
    // This runs only right after the column was added, never when the column already existed, so
    // it touches the existing rows once. Example: Aktiv is added with default 1, and the update
    // then marks every existing pigeon active.
    const char *followUp = nullptr;
};

// The table's name also goes into tableName, but runStep reads only `table` for this kind of step.
Step createTable(const Table &table)
{
    return {&table, table.name, {nullptr, nullptr}, nullptr};
}

Step addColumn(const char *table, const char *name, const char *definition, const char *followUp = nullptr)
{
    return {nullptr, table, {name, definition}, followUp};
}

// The upgrade steps in their order. STrainingData is created before the first step that adds a
// column to it, so a database without it still gets every later step.
const std::vector<Step> &upgradeSteps()
{
    // Order matters. A column step fails with "no such table" when its table is missing, so each
    // createTable comes before the first column step on that table. AspunktePrint's creation list
    // already holds Preise, so the later Preise step is skipped on a new table and adds the column
    // only to an older one.
    static const std::vector<Step> steps = {
        createTable(AspunktePrint),
        createTable(TAbstammung),
        addColumn("Tauben", "Abstammungbez", TextEmpty),
        addColumn("Tauben", "TName", TextEmpty),
        addColumn("Tauben", "Aktiv", BooleanTrue, "UPDATE Tauben SET Aktiv = 1"),
        addColumn("AspunktePrint", "time2first", DateZero),
        addColumn("Zuechter", "ExcelNummer", TextEmpty),
        addColumn("Flugdaten", "Aspunkte", RealZero),
        addColumn("Flugdaten", "Sec2First", RealZero),
        addColumn("Flugdaten", "AntennenNr", NumberZero),
        createTable(STrainingData),
        addColumn("STrainingData", "AntennenNr", NumberZero),
        addColumn("Reiseplan", "Antennen", TextEmpty),
        addColumn("Reiseplan", "FlAspunkte", TextEmpty),
        addColumn("Reiseplan", "TBproKorb", NumberZero),
        addColumn("Training", "AntennenNr", NumberZero),
        addColumn("Zuechter", "Payed", TextEmpty),
        addColumn("Zuechter", "Mobil_Land", TextEmpty),
        addColumn("Zuechter", "Mobil_Nummer", TextEmpty),
        addColumn("Flugdaten", "Time2first", TextEmpty),
        addColumn("Flugdaten", "UsBox", NumberZero),
        addColumn("Flugdaten", "Ghm", TextEmpty),
        addColumn("Training", "Time2first", TextEmpty),
        addColumn("Training", "Geschwindigkeit", RealZero),
        addColumn("STrainingData", "Geschwindigkeit", RealZero),
        addColumn("STrainingData", "Time2first", TextEmpty),
        createTable(STraining),
        addColumn("STraining", "AuflDate", DateZero),
        addColumn("STraining", "AuflEntf", RealZero),
        addColumn("AspunktePrint", "Preise", RealZero),
        addColumn("AspunktePrint", "txtSec", TextCommaZero),
        addColumn("AspunktePrint", "intSec", NumberZero),
    };
    return steps;
}

// Indexes for the lookups that every read of a ring makes: the pigeon of a chip code, the
// pigeon's entry in a flight, the pigeons of its breeder and its arrival in the running training.
const char *const LookupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS TaubenERing ON Tauben (ERing)",
    "CREATE INDEX IF NOT EXISTS FlugdatenFlugTaube ON Flugdaten (FlugID, TaubenNr)",
    "CREATE INDEX IF NOT EXISTS TaubenZuechter ON Tauben (ZuechterID)",
    "CREATE INDEX IF NOT EXISTS TrainingTaube ON Training (TaubenNr)",
};

// The double quotes make SQL read the name as an identifier.
QString quoted(const char *name)
{
    return QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"');
}

QString createTableSql(const Table &table)
{
    QStringList parts;
    for (const Column &column : table.columns)
        parts << quoted(column.name) + QLatin1Char(' ') + QString::fromLatin1(column.definition);
    if (table.primaryKey)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(QString::fromLatin1(table.primaryKey));
    // Example for TAbstammung: CREATE TABLE "TAbstammung" ("TID" TEXT NOT NULL COLLATE NOCASE
    // DEFAULT '', "Abstammung" BLOB DEFAULT X'', PRIMARY KEY (TID)). There is no IF NOT EXISTS, so
    // the statement fails when the table is already there.
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), parts.join(QStringLiteral(", ")));
}

// `error` must point to a DbError. It is written only on failure and then holds the engine's
// message.
bool run(QSqlDatabase &db, const QString &sql, DbError *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = DbError::from(query.lastError());
    return false;
}

// Whether the statement gives a row; false with `error` set when it fails.
bool hasRow(QSqlDatabase &db, const QString &sql, const QVariantList &values, bool *found, DbError *error)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = DbError::from(query.lastError());
        return false;
    }
    *found = query.next();
    return true;
}

// Names compare without regard to case, as the engine's names do.
bool tableExists(QSqlDatabase &db, const char *table, bool *exists, DbError *error)
{
    // sqlite_master lists the schema's objects. The table name is bound as a parameter rather than
    // written into the SQL text.
    return hasRow(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {QString::fromLatin1(table)}, exists, error);
}

// Whether `table` has `column`; a missing table is an error.
bool columnExists(QSqlDatabase &db, const char *table, const char *column, bool *exists, DbError *error)
{
    bool tableThere = false;
    if (!tableExists(db, table, &tableThere, error))
        return false;
    if (!tableThere) {
        *error = {1, QStringLiteral("no such table: ") + QString::fromLatin1(table)};
        return false;
    }
    return hasRow(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                  {QString::fromLatin1(table), QString::fromLatin1(column)}, exists, error);
}

bool runStep(QSqlDatabase &db, const Step &step, DbError *error)
{
    bool exists = false;
    // A table step only creates a missing table. An existing table is left as it is, whatever
    // columns it has, and the later column steps bring it up to date.
    if (step.table)
        return tableExists(db, step.table->name, &exists, error)
            && (exists || run(db, createTableSql(*step.table), error));
    if (!columnExists(db, step.tableName, step.column.name, &exists, error))
        return false;
    if (exists)
        return true;
    const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(quoted(step.tableName), quoted(step.column.name),
                                 QString::fromLatin1(step.column.definition));
    // If the follow-up fails, the added column remains only until the enclosing transaction rolls
    // back.
    return run(db, sql, error) && (!step.followUp || run(db, QString::fromLatin1(step.followUp), error));
}

template<typename Work>
bool inTransaction(QSqlDatabase &db, DbError *error, Work work)
{
    // IMMEDIATE takes the write lock at the start, so a competing writer makes the upgrade fail
    // here instead of partway through the steps.
    if (!run(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    if (work() && run(db, QStringLiteral("COMMIT"), error))
        return true;
    // The rollback's own error is dropped, so `error` keeps the failure that caused the rollback.
    // A failed COMMIT also ends up here.
    DbError ignored;
    run(db, QStringLiteral("ROLLBACK"), &ignored);
    return false;
}

} // namespace

QStringList BaseTableNames()
{
    QStringList names;
    for (const Table &table : baseTables())
        names << QString::fromLatin1(table.name);
    return names;
}

bool CreateBaseTables(QSqlDatabase &db, DbError *error)
{
    // All base tables are created in one transaction, so a failure leaves none of them. The call
    // fails when any base table already exists.
    return inTransaction(db, error, [&] {
        for (const Table &table : baseTables()) {
            if (!run(db, createTableSql(table), error))
                return false;
        }
        return true;
    });
}

bool UpgradeSchema(QSqlDatabase &db, DbError *error)
{
    return inTransaction(db, error, [&] {
        for (const Step &step : upgradeSteps()) {
            if (!runStep(db, step, error))
                return false;
        }
        // The indexes use only base-table columns and IF NOT EXISTS, so they can be created on
        // every run after the steps.
        for (const char *index : LookupIndexes) {
            if (!run(db, QString::fromLatin1(index), error))
                return false;
        }
        return true;
    });
}

bool UpgradeDatabase()
{
    // A named connection of its own leaves the application's default connection untouched.
    const QString connection = QStringLiteral("CorvanaUpgrade");
    DbError error;
    bool opened = false;
    bool upgraded = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        opened = OpenDatabaseFile(db, ProgramFile(QStringLiteral("Data.mdb")), &error);
        upgraded = opened && UpgradeSchema(db, &error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The box appears only when the file opened and the upgrade then failed; a failed open returns
    // false here without it. The driver's error text follows the translated heading after a CR LF.
    if (opened && !upgraded) {
        MsgBox(Translate(QStringLiteral("Fehler beim Aktualisieren der Datenbank!")) + QStringLiteral("\r\n")
                   + error.text(),
               QMessageBox::Critical, QMessageBox::Ok);
    }
    return upgraded;
}
