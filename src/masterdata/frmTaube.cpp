/*
 * Pigeon dialog for a new or an existing pigeon, chosen by Global::IsNewRecord. Form_Load fills
 * the fields from the row of the pigeon selected in the main window. Save, on OK or "nächste",
 * writes the row and an optional pedigree document in one transaction through WritePigeon. The
 * document path is picked with cmdAbstammung and kept in m_pedigreeFilePath until a save; Picture1
 * opens the stored document and Picture2 deletes it. After each change the main window's pigeon
 * list is reloaded and the pigeon selected again.
 */
#include "masterdata/frmTaube.h"

#include "data/BoundSql.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/MainWindowLink.h"
#include "data/Pedigree.h"
#include "data/RuntimeError.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A new pigeon needs the breeder selected in the main window.
RuntimeError NoSelectedBreeder()
{
    return {91, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt")};
}
} // namespace

frmTaube::frmTaube(MainWindowLink &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmTaube"));
    Frame1 = NamedControl<QGroupBox>(this, QStringLiteral("Frame1"));
    Image1 = NamedControl<QLabel>(Frame1, QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    // All four fields take 20 typed characters; only txtname does not select its text on entry.
    txtNummer = InputField(Frame1, QStringLiteral("txtNummer"), 20);
    txtFarbe = InputField(Frame1, QStringLiteral("txtFarbe"), 20);
    txtGruppe = InputField(Frame1, QStringLiteral("txtGruppe"), 20);
    txtname = InputField(Frame1, QStringLiteral("txtname"), 20, false);
    chkAktiv = NamedControl<QCheckBox>(Frame1, QStringLiteral("chkAktiv"), QStringLiteral("Aktiv"));
    cmdAbstammung = NamedControl<QPushButton>(Frame1, QStringLiteral("cmdAbstammung"), QStringLiteral("Abstammung"));
    Picture1 = NamedControl<QToolButton>(Frame1, QStringLiteral("Picture1"));
    Picture1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    Picture2 = NamedControl<QToolButton>(Frame1, QStringLiteral("Picture2"));
    Picture2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    // These raw texts are the keys that Translate gets in Form_Load.
    const char *labels[4] = {"Nummer", "Farbe", "Gruppe", "Name"};
    for (int i = 0; i < 4; ++i)
        Label[i] = NamedControl<QLabel>(Frame1, ControlArrayName(QStringLiteral("Label"), i), QString::fromUtf8(labels[i]));
    cmdnaechste = NamedControl<QPushButton>(this, QStringLiteral("cmdnaechste"), QStringLiteral("nächste"));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
    cmdok->setDefault(true);

    auto *grid = new QGridLayout(Frame1);
    QLineEdit *fields[4] = {txtNummer, txtFarbe, txtGruppe, txtname};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(Label[i], i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    grid->addWidget(Image1, 0, 2, 2, 1, Qt::AlignCenter);
    grid->addWidget(chkAktiv, 4, 1);
    auto *pedigree = new QHBoxLayout;
    pedigree->addWidget(cmdAbstammung);
    pedigree->addWidget(Picture1);
    pedigree->addWidget(Picture2);
    pedigree->addStretch();
    grid->addLayout(pedigree, 5, 0, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(ButtonRow({cmdnaechste, cmdok, cmdAbbrechen}));

    connect(cmdok, &QPushButton::clicked, this, &frmTaube::cmdok_Click);
    connect(cmdnaechste, &QPushButton::clicked, this, &frmTaube::cmdnaechste_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAbstammung, &QPushButton::clicked, this, &frmTaube::cmdAbstammung_Click);
    connect(Picture1, &QToolButton::clicked, this, &frmTaube::Picture1_Click);
    connect(Picture2, &QToolButton::clicked, this, &frmTaube::Picture2_Click);
    Form_Load();
}

void frmTaube::Form_Load()
{
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(chkAktiv), static_cast<QAbstractButton *>(cmdAbstammung),
                                    static_cast<QAbstractButton *>(cmdnaechste), static_cast<QAbstractButton *>(cmdok),
                                    static_cast<QAbstractButton *>(cmdAbbrechen)})
        button->setText(Translate(button->text()));
    for (int i = 0; i < 4; ++i)
        Label[i]->setText(Translate(Label[i]->text()) + (i < 3 ? QStringLiteral(" :") : QString()));
    // Picture1 starts disabled and is enabled only when the pigeon has a stored document.
    Picture1->setEnabled(false);

    // A new pigeon keeps empty fields and an unchecked Aktiv box.
    if (Global::IsNewRecord) {
        setWindowTitle(Translate(QStringLiteral("Neue Taube")));
        return;
    }
    setWindowTitle(Translate(QStringLiteral("Taube aendern")));
    try {
        QSqlQuery row = ExecBound(QStringLiteral("SELECT Nummer, Farbe, Gruppe, TName, Aktiv FROM Tauben WHERE Nummer = ?"),
                                  {m_main.SelectedPigeonNumber()});
        // With no row for the selected number, the fields stay empty.
        if (!row.next())
            return;
        // ShowStoredText is used, so a stored value longer than 20 characters still shows whole.
        ShowStoredText(txtNummer, row.value(0).toString());
        ShowStoredText(txtFarbe, row.value(1).toString());
        ShowStoredText(txtGruppe, row.value(2).toString());
        ShowStoredText(txtname, row.value(3).toString());
        chkAktiv->setChecked(row.value(4).toBool());
        Picture1->setEnabled(HasPedigree(txtNummer->text()));
    } catch (const SqlFailure &) {
        // Loading shows what it could read.
    }
}

void frmTaube::Save(bool next)
{
    const QString nummer = txtNummer->text();
    // An empty number saves nothing; the focus goes back to the number field.
    if (nummer.isEmpty()) {
        txtNummer->setFocus();
        return;
    }
    // A path whose file has gone since it was chosen counts as no document.
    const bool documentChosen = !m_pedigreeFilePath.isEmpty() && FileExists(m_pedigreeFilePath);
    bool duplicate = false;
    const bool saved = RunReported(this, ColonJoined, [&] {
        QString extension;
        QByteArray document;
        if (documentChosen) {
            extension = PedigreeExtension(m_pedigreeFilePath);
            // When PedigreeExtension gives no extension, the save stops as a run-time error before
            // anything is written.
            if (extension.isEmpty())
                throw RuntimeError::invalidCall();
            document = ReadFileText(m_pedigreeFilePath);
        }
        // Only a duplicate key is caught here: RunReported then returns true and the duplicate
        // gets its own message. Every other failure goes on to RunReported.
        try {
            WritePigeon(nummer, next, extension, document);
        } catch (const SqlFailure &failure) {
            if (!failure.isDuplicateKey())
                throw;
            duplicate = true;
        }
    });
    if (duplicate) {
        MsgBox(Translate(QStringLiteral("Taube mit der Nummer ist bereits vorhanden!")), QMessageBox::Warning,
               QMessageBox::Ok, QString(), this);
        FocusAndSelectAll(txtNummer);
    }
    // Nothing below runs unless the row was written.
    if (!saved || duplicate)
        return;
    if (documentChosen)
        Picture1->setEnabled(true);
    // After OK the path is cleared; after "nächste" it stays, so the same document is stored with
    // the next pigeon too.
    if (!next)
        m_pedigreeFilePath.clear();
    m_main.TListe_laden();
    m_main.SelectPigeon(nummer);
    // "nächste" keeps the dialog open with the number selected for the next entry, while the other
    // fields keep their texts.
    if (next)
        FocusAndSelectAll(txtNummer);
    else
        accept();
}

// Writes the pigeon's row and its chosen document in one transaction. "nächste" leaves a new
// pigeon's Aktiv to the column's default; an edited pigeon gets the box as OK stores it.
void frmTaube::WritePigeon(const QString &nummer, bool next, const QString &extension, const QByteArray &document)
{
    // The extension is empty exactly when Save had no document.
    const bool documentChosen = !extension.isEmpty();
    QStringList columns{QStringLiteral("Nummer"), QStringLiteral("Farbe"), QStringLiteral("Gruppe"), QStringLiteral("TName")};
    QVariantList values{nummer, txtFarbe->text(), txtGruppe->text(), txtname->text()};
    if (documentChosen) {
        columns << QStringLiteral("Abstammungbez");
        values << extension;
    }
    // A new pigeon saved with "nächste" is inserted without Aktiv; a new pigeon saved with OK, and
    // any edited pigeon, include it.
    if (!next || !Global::IsNewRecord) {
        columns << QStringLiteral("Aktiv");
        values << chkAktiv->isChecked();
    }

    // commit is reached only when every statement below has succeeded.
    DbTransaction transaction;
    if (Global::IsNewRecord) {
        const qint32 breederId = m_main.SelectedBreederID();
        // 0 means no breeder is selected; the error is raised before any statement runs.
        if (breederId == 0)
            throw NoSelectedBreeder();
        columns << QStringLiteral("ZuechterID");
        values << breederId;
        // One placeholder per column: five columns give "VALUES (?, ?, ?, ?, ?)".
        ExecBound(QStringLiteral("INSERT INTO Tauben (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")),
                           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  values);
    } else {
        const QString oldNummer = m_main.SelectedPigeonNumber();
        values << oldNummer;
        // The join gives "Nummer = ?, Farbe = ?, Gruppe = ?, TName" and the template adds the last
        // " = ?". The old number, appended last to the values, binds the WHERE.
        ExecBound(QStringLiteral("UPDATE Tauben SET %1 = ? WHERE Nummer = ?").arg(columns.join(QStringLiteral(" = ?, "))),
                  values);
        // The pedigree moves from the old number to the new one in the same transaction, before a
        // newly chosen document is stored under the new number.
        MovePedigree(oldNummer, nummer);
    }
    if (documentChosen)
        StorePedigree(nummer, document);
    transaction.commit();
}

void frmTaube::cmdAbstammung_Click()
{
    // Cleared first, so a cancelled choice or a path that doesn't exist leaves no document chosen.
    m_pedigreeFilePath.clear();
    const QString chosen = m_main.ChooseOpenFile(Translate(QStringLiteral("Abstammung"))
                                                 + QStringLiteral(" (*.pdf *.gif *.jpg *.bmp *.PDF *.GIF *.JPG *.BMP)"));
    if (FileExists(chosen))
        m_pedigreeFilePath = chosen;
}

void frmTaube::Picture1_Click()
{
    RunReported(this, ColonJoined, [this] {
        // Because the HourGlass lives inside the lambda, the normal pointer is back as soon as the
        // work ends or throws.
        HourGlass pointer;
        // With no stored document, nothing is opened.
        if (const auto document = LoadPedigree(txtNummer->text()))
            OpenWithLinkedApp(WritePedigreeViewFile(*document));
    });
}

void frmTaube::Picture2_Click()
{
    const QString nummer = txtNummer->text();
    // The deletion is committed only if DeletePedigree does not throw; on a failure the error is
    // shown and nothing below runs.
    const bool deleted = RunReported(this, ColonJoined, [&] {
        HourGlass pointer;
        DbTransaction transaction;
        DeletePedigree(nummer);
        transaction.commit();
    });
    if (!deleted)
        return;
    Picture1->setEnabled(false);
    m_main.TListe_laden();
    m_main.SelectPigeon(nummer);
    MsgBox(Translate(QStringLiteral("Abstammung gelöscht!")), QMessageBox::Information, QMessageBox::Ok, QString(), this);
}

void ShowPigeonDialog(MainWindowLink &main, QWidget *parent)
{
    // Modal; the result of exec is not used.
    frmTaube dialog(main, parent);
    dialog.exec();
}
