/*
 * Lets the user pick a breeder from a list read from the Zuechter table, then gives every pigeon
 * whose number the main window reports as selected to that breeder. The constructor builds the
 * controls and loads the breeders, and each list item carries its breeder's ID under Qt::UserRole.
 * OK runs all updates in one transaction, stores the numbers, reloads the main window's pigeon
 * list and accepts. ShowHandOverDialog returns those numbers, or nullopt when the dialog was not
 * accepted.
 */
#include "masterdata/frmTaubenuebergeben.h"

#include "data/BoundSql.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/MainWindowLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmTaubenuebergeben::frmTaubenuebergeben(MainWindowLink &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmTaubenuebergeben"));
    lblinfo = NamedControl<QLabel>(this, QStringLiteral("lblinfo"), Translate(QStringLiteral("Tauben zu Züchter schreiben:")));
    lstZliste = NamedControl<QListWidget>(this, QStringLiteral("lstZliste"));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), Translate(QStringLiteral("Ok")));
    cmdabbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdabbrechen"), Translate(QStringLiteral("Abbrechen")));
    setWindowTitle(Translate(QStringLiteral("Tauben zusammenführen")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblinfo);
    layout->addWidget(lstZliste);
    layout->addLayout(ButtonRow({cmdok, cmdabbrechen}));

    connect(cmdok, &QPushButton::clicked, this, &frmTaubenuebergeben::cmdok_Click);
    connect(cmdabbrechen, &QPushButton::clicked, this, &QDialog::reject);
    LoadBreeders();
}

void frmTaubenuebergeben::LoadBreeders()
{
    // If the query fails partway through, the items added before the failure stay in the list.
    RunReported(this, ColonAndLineBreak, [this] {
        QSqlQuery breeders = ExecBound(QStringLiteral("SELECT Name, ID FROM Zuechter ORDER BY Name"));
        while (breeders.next()) {
            auto *entry = new QListWidgetItem(breeders.value(0).toString(), lstZliste);
            entry->setData(Qt::UserRole, breeders.value(1).toInt());
        }
    });
}

void frmTaubenuebergeben::cmdok_Click()
{
    QListWidgetItem *breeder = lstZliste->currentItem();
    // Without a selected breeder, OK does nothing and the dialog stays open.
    if (!breeder || !breeder->isSelected())
        return;
    const qint32 breederId = breeder->data(Qt::UserRole).toInt();
    const QStringList pigeons = m_main.SelectedPigeonNumbers();
    // Commit is reached only after every update has run. If one throws, RunReported returns false
    // and the dialog stays open with m_handedOver unchanged.
    const bool handedOver = RunReported(this, ColonAndLineBreak, [&] {
        DbTransaction transaction;
        for (const QString &nummer : pigeons)
            ExecBound(QStringLiteral("UPDATE Tauben SET ZuechterID = ? WHERE Nummer = ?"), {breederId, nummer});
        transaction.commit();
    });
    if (!handedOver)
        return;
    // An empty selection runs no update but still accepts, so the caller gets an empty list rather
    // than nullopt.
    m_handedOver = pigeons;
    m_main.TListe_laden();
    accept();
}

std::optional<QStringList> ShowHandOverDialog(MainWindowLink &main, QWidget *parent)
{
    frmTaubenuebergeben dialog(main, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.HandedOver();
}
