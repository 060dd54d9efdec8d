/*
 * Search dialog. The constructor decides once, from the main window's active list, whether it
 * searches pigeons or breeders. Each change of the search text runs a LIKE query and refills the
 * list, showing the text and storing the breeder ID in each item. OK or a double click selects
 * that breeder in the main window and, for a pigeon search, the pigeon by its number.
 */
#include "masterdata/frmSuchen.h"

#include "data/BoundSql.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/MainWindowLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSuchen::frmSuchen(MainWindowLink &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmSuchen"));
    m_pigeonSearch = main.ActiveListName() == QLatin1String("TListe");

    Label = NamedControl<QLabel>(this, QStringLiteral("Label"));
    SuchText = NamedControl<QLineEdit>(this, QStringLiteral("SuchText"));
    Liste = NamedControl<QListWidget>(this, QStringLiteral("Liste"));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), Translate(QStringLiteral("OK")));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"),
                                             Translate(QStringLiteral("Abbrechen")));
    cmdok->setDefault(true);

    if (m_pigeonSearch) {
        setWindowTitle(Translate(QStringLiteral("Taube suchen")));
        Label->setText(Translate(QStringLiteral("Nummer")) + QLatin1Char(':'));
    } else {
        setWindowTitle(Translate(QStringLiteral("Zuechter suchen")));
        Label->setText(Translate(QStringLiteral("Name")) + QLatin1Char(':'));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label);
    layout->addWidget(SuchText);
    layout->addWidget(Liste);
    layout->addLayout(ButtonRow({cmdok, cmdAbbrechen}));

    connect(SuchText, &QLineEdit::textChanged, this, &frmSuchen::SuchText_Change);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &frmSuchen::cmdok_Click);
    connect(cmdok, &QPushButton::clicked, this, &frmSuchen::cmdok_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSuchen::SuchText_Change()
{
    Liste->clear();
    const QString text = SuchText->text();
    // An empty text leaves the list empty rather than listing every row.
    if (text.isEmpty())
        return;
    const QString sql = m_pigeonSearch
        ? QStringLiteral("SELECT Nummer, ZuechterID FROM Tauben WHERE Nummer LIKE ? ESCAPE '\\' ORDER BY Nummer")
        : QStringLiteral("SELECT Name, ID FROM Zuechter WHERE Name LIKE ? ESCAPE '\\' ORDER BY Name");
    // A failing query is shown as a run-time error; the hits read before the failure stay in the
    // list.
    RunReported(this, ColonAndLineBreak, [&] {
        QSqlQuery hits = ExecBound(sql, {ContainsPattern(text)});
        while (hits.next()) {
            auto *entry = new QListWidgetItem(hits.value(0).toString(), Liste);
            // Both queries return a breeder ID in the second column, so cmdok_Click works the same
            // way for both kinds of search.
            entry->setData(Qt::UserRole, hits.value(1).toInt());
        }
    });
    // The first hit is made current, so Enter on the default OK button takes it.
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
}

void frmSuchen::cmdok_Click()
{
    QListWidgetItem *hit = Liste->currentItem();
    // Without a selected hit nothing happens, and the dialog stays open.
    if (!hit || !hit->isSelected())
        return;
    const qint32 breederId = hit->data(Qt::UserRole).toInt();
    // The pigeon is selected only when its breeder could be selected.
    if (m_main.SelectBreeder(breederId) && m_pigeonSearch)
        m_main.SelectPigeon(hit->text());
    accept();
}

void ShowSearchDialog(MainWindowLink &main, QWidget *parent)
{
    frmSuchen dialog(main, parent);
    dialog.exec();
}
