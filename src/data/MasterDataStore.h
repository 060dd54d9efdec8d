#pragma once
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// Breeders and pigeons as the imports store them: a breeder is found by its name, a pigeon by its
// ring number, both without regard to case (umlauts included) and with the whole text as the
// value, whatever characters it holds. With several breeders of one name the one stored first
// is taken. Every statement runs on DbConnection with bound values; the caller holds the
// transaction. Throws SqlFailure.
class MasterDataStore
{
public:
    MasterDataStore();

    // Deletes every breeder and every pigeon.
    void DeleteAll();

    // The breeder of `name`, added when there is none, with its name set as given and the other
    // values set where given (a new breeder without a country gets an empty one); returns its ID.
    qint32 StoreBreeder(const QString &name, const std::optional<QString> &land,
                        const std::optional<QString> &excelNummer);

    struct PigeonValues
    {
        QString ering;
        QString farbe;
        QString gruppe;
    };
    // The pigeon of `nummer`, added when there is none, with its ring number and breeder set and
    // chip code, colour and group when given.
    void StorePigeon(const QString &nummer, qint32 breederId, const std::optional<PigeonValues> &values);

private:
    struct Breeder
    {
        qint32 id = 0;
        QVariant name, land, excelNummer;
    };
    struct Pigeon
    {
        qint64 rowid = 0;
        QVariant nummer, breederId, ering, farbe, gruppe;
    };
    void load();
    QSqlQuery prepared(const QString &sql);

    QHash<QString, Breeder> m_breeders;
    QHash<QString, Pigeon> m_pigeons;
    QSqlQuery m_insertBreeder, m_insertNumberedBreeder, m_updateBreeder, m_insertPigeon, m_updatePigeon;
};
