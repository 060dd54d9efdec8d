/*
 * Builds one set of export and import test data through TestDatabase::insert(). It holds breeders,
 * pigeons, two flights with arrivals, live training rows and saved training rows, and keeps the
 * breeder and flight ids the tests need. Helper functions load the expected export files.
 * MasterDataSnapshot() turns the breeder and pigeon tables plus the AUTOINCREMENT counters into
 * comparable strings. CheckDatabaseCopy() opens a database file on a separate connection to check
 * its integrity and count one table's rows.
 */
#pragma once
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlRecord>
#include <QStringList>

// Master data and results with umlauts, apostrophes and characters of the Windows-1252 high
// table, for the export and import tests. The expected export files lie in tests/data/exchange.
struct ExchangeFixture
{
    // Row ids of three breeders as insert() returned them; the pigeons refer to these, and the
    // tests can too.
    qint64 mueller = 0, obrien = 0, cafe = 0;
    qint64 flight = 0;
    // STID of the saved training whose rows are ranked and tied below; SavedTraining + 1 marks a
    // second saved training with one row.
    static constexpr qint32 SavedTraining = 7;

    explicit ExchangeFixture(const TestDatabase &db)
    {
        mueller = db.insert("Zuechter", {{"Name", "Müller, Hans"}, {"Land", "Deutschland"}});
        obrien = db.insert("Zuechter", {{"Name", "O'Brien"}, {"Land", "Irland"}});
        cafe = db.insert("Zuechter", {{"Name", "Café „Taube“ – Œ€"}, {"Land", "Österreich"}});
        // A breeder with no pigeon at all.
        db.insert("Zuechter", {{"Name", "Leer"}, {"Land", "Belgien"}}); // no pigeons: not exported
        pigeon(db, "DV-0815-24-1", mueller, "0A1B2C3D", "blau", "A");
        pigeon(db, "NL'24-777", obrien, "FFFFFFFF", "rotgehämmert", "B");
        pigeon(db, "AT-1-Œ", cafe, "", "Schimmel", "");
        pigeon(db, "DV-0815-24-2", mueller, "12345678", "dunkel", "A");
        // Its ZuechterID 999 belongs to none of the inserted breeders.
        pigeon(db, "X-ohne-Zuechter", 999, "", "", ""); // no breeder: not exported

        flight = db.insert("Reiseplan", {{"Ort", "Lüttich"}, {"Auflass", "2026-05-12 07:30:00"}, {"Entfernung", 1000}});
        // A second flight with no Entfernung value; its one arrival shares a ring number with the
        // first flight's.
        const qint64 other = db.insert("Reiseplan", {{"Ort", "Anderswo"}, {"Auflass", "2026-05-19 07:30:00"}});
        // The speeds carry six decimals, and the second one ends in 5 there. The third arrival has
        // no rank and no speed, and the fourth has no arrival time either.
        arrival(db, flight, "DV-0815-24-1", "2026-05-12 10:05:07", 1, 1234.567891);
        arrival(db, flight, "NL'24-777", "2026-05-13 00:00:00", 2, 512.123445);
        arrival(db, flight, "AT-1-Œ", "2026-05-12 11:00:00", QVariant(), QVariant());
        arrival(db, flight, "DV-0815-24-2", QVariant(), QVariant(), QVariant());
        arrival(db, other, "DV-0815-24-2", "2026-05-19 09:00:00", 1, 800.0);

        db.insert("Training", {{"TaubenNr", "DV-0815-24-2"}, {"Konstatiert", "2026-05-14 09:00:01"}, {"Sec", 1}, {"Rang", 2}});
        db.insert("Training", {{"TaubenNr", "NL'24-777"}, {"Konstatiert", "2026-05-14 08:59:59"}, {"Sec", 59}, {"Rang", 1}});
        // A training row with only the ring number set.
        db.insert("Training", {{"TaubenNr", "AT-1-Œ"}});

        saved(db, "B", SavedTraining, 3, "08:01:00,00");
        // A and C share rank 1 and the same arrival text, so they form a tie.
        saved(db, "A", SavedTraining, 1, "08:00:00,50");
        saved(db, "C", SavedTraining, 1, "08:00:00,50");
        saved(db, "A", SavedTraining + 1, 1, "09:00:00,00");
    }

    static void pigeon(const TestDatabase &db, const QString &nummer, qint64 breeder, const QString &ering,
                       const QString &farbe, const QString &gruppe)
    {
        db.insert("Tauben", {{"Nummer", nummer}, {"ZuechterID", breeder}, {"ERing", ering}, {"Farbe", farbe},
                             {"Gruppe", gruppe}, {"TName", "Name von " + nummer}});
    }
    static void arrival(const TestDatabase &db, qint64 flight, const QString &nummer, const QVariant &time,
                        const QVariant &rank, const QVariant &speed)
    {
        // Every arrival gets the same Sec of 12345.25; only time, rank and speed vary from row to
        // row.
        db.insert("Flugdaten", {{"FlugID", flight}, {"TaubenNr", nummer}, {"Konstatiert", time}, {"Sec", 12345.25},
                                {"Rang", rank}, {"Geschwindigkeit", speed}});
    }
    static void saved(const TestDatabase &db, const QString &nummer, qint32 stid, int rank, const QString &ankunft)
    {
        db.insert("STrainingData", {{"Taubennummer", nummer}, {"STID", stid}, {"Rang", rank}, {"Ankunft", ankunft}});
    }
};

// The expected export file of that name.
inline QByteArray ExpectedExchangeFile(const QString &name)
{
    // An absent file yields an empty array, so a comparison with it fails instead of crashing.
    QFile file(QStringLiteral(CORVANA_SOURCE_DIR "/tests/data/exchange/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Every row of the breeders and pigeons with all its columns and its rowid, and the AutoNumber
// counters: equal snapshots mean an unchanged store of master data.
inline QStringList MasterDataSnapshot(const TestDatabase &db)
{
    QStringList rows;
    for (const char *sql : {"SELECT rowid, * FROM Zuechter ORDER BY rowid", "SELECT rowid, * FROM Tauben ORDER BY rowid",
                            "SELECT * FROM sqlite_sequence ORDER BY name"}) {
        QSqlQuery query = db.exec(QString::fromLatin1(sql));
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
            // Cells are joined with '|', one string per row: the breeder rows first, then the
            // pigeon rows, then the counters.
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The integrity check's answer and the number of rows of `table` in a copy of a database,
// opened on a connection of its own.
inline std::pair<QString, int> CheckDatabaseCopy(const QString &path, const QString &table)
{
    // These defaults stay in place when the open or a query fails: "no answer" and -1.
    std::pair<QString, int> result{QStringLiteral("no answer"), -1};
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("database-copy"));
        copy.setDatabaseName(path);
        if (copy.open()) {
            QSqlQuery query(copy);
            if (query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next())
                result.first = query.value(0).toString();
            // The table name is appended to the SQL text, not bound as a value.
            if (query.exec(QStringLiteral("SELECT count(*) FROM ") + table) && query.next())
                result.second = query.value(0).toInt();
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("database-copy"));
    return result;
}
