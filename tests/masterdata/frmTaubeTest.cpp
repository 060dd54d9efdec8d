/*
 * Tests the pigeon dialog frmTaube, which creates or edits a Tauben row for the breeder selected
 * in the main window and manages a pedigree document stored through the Pedigree functions. The
 * fixture replaces the document opener with a recorder, creates one breeder and makes the pigeon
 * list active. open() then prepares the main window's selection and sets Global::IsNewRecord,
 * which decides between new and edit mode, so it runs before each frmTaube is built. Tests drive
 * controls by object name and check rows, document bytes, shown messages and calls to the main
 * window.
 */
#include "data/Global.h"
#include "data/Pedigree.h"
#include "masterdata/frmTaube.h"
#include "support/DialogTestKit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every byte value once, so that any text transport of the document would show.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Two passes make 512 bytes, so a copy cut short anywhere, even after one full pass, would
    // differ.
    return bytes + bytes;
}

class frmTaubeTest : public DialogTest
{
protected:
    QStringList opened;
    DocumentOpener previousOpener;
    qint64 breeder = 0;

    void SetUp() override
    {
        // The recorder reports success and keeps each path, so tests can inspect the viewing file
        // without launching a viewer; TearDown puts the previous opener back for later tests.
        previousOpener = SetDocumentOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        breeder = db.insert(QStringLiteral("Zuechter"), {{"Name", "Meier"}});
        main.activeList = QStringLiteral("TListe");
    }
    void TearDown() override { SetDocumentOpener(previousOpener); }

    void addPigeon(const QString &nummer, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(QStringLiteral("Nummer"), nummer);
        row.insert(QStringLiteral("ZuechterID"), breeder);
        db.insert(QStringLiteral("Tauben"), row);
    }
    // The main window with the breeder selected and, for an edit, the pigeon.
    void open(bool isNew, const QString &selectedPigeon = QString())
    {
        main.showBreeder(breeder);
        if (!selectedPigeon.isEmpty())
            main.SelectPigeon(selectedPigeon);
        // Calls made while preparing the selection are dropped, so tests see only what the dialog
        // triggers.
        main.calls.clear();
        Global::IsNewRecord = isNew;
    }
    QString chosenFile(const QString &name, const QByteArray &bytes)
    {
        // The file is written into the test database's docs folder, and its full path is returned
        // for main.fileToChoose, which stands in for the file chooser's answer.
        db.write(QStringLiteral("docs/") + name, bytes);
        return db.file(QStringLiteral("docs/") + name);
    }
    QVariant pigeon(const QString &column, const QString &nummer)
    {
        // The column is spliced into the SQL, so callers may pass an expression such as COUNT(*);
        // the ring number is bound, so quotes in numbers like B'7 need no escaping.
        return db.scalar(QStringLiteral("SELECT %1 FROM Tauben WHERE Nummer = ?").arg(column), {nummer});
    }
    int count(const QString &table) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

} // namespace

TEST_F(frmTaubeTest, OkStoresTheActiveBoxNaechsteLeavesItToTheDefault)
{
    const struct
    {
        const char *button;
        bool ticked;
        bool storedActive;
    } cases[] = {{"cmdok", false, false}, {"cmdok", true, true}, {"cmdnaechste", false, true}};
    int n = 0;
    for (const auto &c : cases) {
        open(true);
        frmTaube dialog(main);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neue Taube"));
        EXPECT_FALSE(control<QCheckBox>(dialog, "chkAktiv")->isChecked());
        // A quote in the ring number must survive the insert unchanged.
        const QString nummer = QStringLiteral("DE'24-%1").arg(++n);
        enter(dialog, "txtNummer", nummer);
        enter(dialog, "txtFarbe", QStringLiteral("blau"));
        control<QCheckBox>(dialog, "chkAktiv")->setChecked(c.ticked);
        click(dialog, c.button);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pigeon(QStringLiteral("Aktiv"), nummer).toBool(), c.storedActive) << c.button << c.ticked;
        EXPECT_EQ(pigeon(QStringLiteral("ZuechterID"), nummer).toLongLong(), breeder);
        EXPECT_EQ(pigeon(QStringLiteral("Farbe"), nummer).toString(), QStringLiteral("blau"));
        EXPECT_EQ(main.selectedPigeons, QStringList{nummer});
        // Only OK accepts and closes; Naechste keeps the dialog open for the next entry.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, QString::fromLatin1(c.button) == QLatin1String("cmdok"));
    }
}

TEST_F(frmTaubeTest, DuplicateRingNumberIsReportedAsSuch)
{
    addPigeon(QStringLiteral("DE-123"));
    open(true);
    frmTaube dialog(main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Lower-case de-123 clashes with the stored DE-123, so ring numbers compare regardless of
    // case, and the clash gives the specific warning rather than a raw database error.
    enter(dialog, "txtNummer", QStringLiteral("de-123"));
    click(dialog, "cmdok");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Taube mit der Nummer ist bereits vorhanden!")});
    EXPECT_EQ(messages.shown.value(0).icon, QMessageBox::Warning);
    auto *nummer = control<QLineEdit>(dialog, "txtNummer");
    // After the warning, the number field gets focus with its text selected so it can be retyped.
    EXPECT_EQ(QApplication::focusWidget(), nummer);
    EXPECT_EQ(nummer->selectedText(), QStringLiteral("de-123"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count(QStringLiteral("Tauben")), 1);
}

TEST_F(frmTaubeTest, OtherDatabaseFailuresAreReportedAsThemselves)
{
    // A trigger makes every insert into Tauben fail with its own text, showing that failures other
    // than a duplicate reach the operator as Laufzeitfehler plus the database message.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Tauben BEGIN SELECT RAISE(ABORT, 'Datenbank voll'); END"));
    open(true);
    frmTaube dialog(main);
    dialog.show();
    enter(dialog, "txtNummer", QStringLiteral("DE-1"));
    enter(dialog, "txtGruppe", QStringLiteral("A"));
    click(dialog, "cmdok");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Laufzeitfehler: ")));
    EXPECT_TRUE(messages.shown[0].text.endsWith(QStringLiteral("Datenbank voll"))) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(frmTaubeTest, EmptyRingNumberOrNoBreederWritesNothing)
{
    open(true);
    frmTaube dialog(main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    enter(dialog, "txtFarbe", QStringLiteral("rot"));
    // Naechste with an empty number just returns focus to the field, with no message and no row.
    click(dialog, "cmdnaechste");
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(dialog, "txtNummer"));
    EXPECT_TRUE(messages.shown.isEmpty());

    // Without a selected breeder, the save ends in a Laufzeitfehler message beginning with 91 and
    // writes no row.
    main.selectedBreeder = 0;
    enter(dialog, "txtNummer", QStringLiteral("DE-2"));
    click(dialog, "cmdok");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Laufzeitfehler: 91")));
    EXPECT_EQ(count(QStringLiteral("Tauben")), 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(frmTaubeTest, NaechsteKeepsTheEntriesAndTheDocumentForTheNextPigeon)
{
    open(true);
    frmTaube dialog(main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The document is chosen once, before both saves; the dialog keeps its path, and each Naechste
    // stores it again under the new number.
    main.fileToChoose = chosenFile(QStringLiteral("stamm.pdf"), "%PDF-1");
    click(dialog, "cmdAbstammung");
    enter(dialog, "txtFarbe", QStringLiteral("blau"));
    enter(dialog, "txtGruppe", QStringLiteral("Jung"));
    enter(dialog, "txtname", QStringLiteral("Blitz"));
    for (const char *nummer : {"NL-1", "NL-2"}) {
        enter(dialog, "txtNummer", QString::fromLatin1(nummer));
        click(dialog, "cmdnaechste");
        auto *field = control<QLineEdit>(dialog, "txtNummer");
        EXPECT_EQ(QApplication::focusWidget(), field);
        // After each save the number stays selected so the next ring number can be typed over it,
        // while colour, group and name are kept.
        EXPECT_EQ(field->selectedText(), QString::fromLatin1(nummer));
        EXPECT_EQ(control<QLineEdit>(dialog, "txtFarbe")->text(), QStringLiteral("blau"));
        EXPECT_EQ(control<QLineEdit>(dialog, "txtname")->text(), QStringLiteral("Blitz"));
        EXPECT_EQ(dialog.PedigreeFilePath(), main.fileToChoose);
    }
    EXPECT_TRUE(dialog.isVisible());
    // Naechste leaves the dialog in new mode, so the second save inserts rather than updates.
    EXPECT_TRUE(Global::IsNewRecord);
    for (const char *nummer : {"NL-1", "NL-2"}) {
        EXPECT_EQ(pigeon(QStringLiteral("TName"), QString::fromLatin1(nummer)).toString(), QStringLiteral("Blitz"));
        // Only the extension of stamm.pdf is kept in Abstammungbez; the bytes go to the pedigree
        // store.
        EXPECT_EQ(pigeon(QStringLiteral("Abstammungbez"), QString::fromLatin1(nummer)).toString(), QStringLiteral(".pdf"));
        EXPECT_TRUE(HasPedigree(QString::fromLatin1(nummer)));
    }
    // The last two main window calls reload the pigeon list and select the last pigeon saved.
    EXPECT_EQ(main.calls.mid(main.calls.size() - 2),
              (QStringList{QStringLiteral("TListe_laden"), QStringLiteral("SelectPigeon(NL-2)")}));
}

TEST_F(frmTaubeTest, EditLoadsTheStoredPigeonAndRenamingKeepsItsDocument)
{
    addPigeon(QStringLiteral("B'7"), {{"Farbe", "grau"}, {"Gruppe", "Alt"}, {"TName", "Max"}, {"Aktiv", true}, {"Abstammungbez", ".jpg"}});
    StorePedigree(QStringLiteral("B'7"), AllBytes());
    // A flight entry recorded under the old number, to check that renaming leaves it alone.
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "B'7"}, {"FlugID", 1}});
    open(false, QStringLiteral("B'7"));
    frmTaube dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Taube aendern"));
    EXPECT_EQ(control<QLineEdit>(dialog, "txtGruppe")->text(), QStringLiteral("Alt"));
    EXPECT_EQ(control<QLineEdit>(dialog, "txtname")->text(), QStringLiteral("Max"));
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkAktiv")->isChecked());
    // Picture1, the show button, is enabled only while a document is stored.
    EXPECT_TRUE(control<QToolButton>(dialog, "Picture1")->isEnabled());

    // Renaming B'7 to B'8 must update the row in place (still one row), keep the untouched fields,
    // and move the document with its bytes and extension so that none remains under B'7.
    enter(dialog, "txtNummer", QStringLiteral("B'8"));
    click(dialog, "cmdok");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("Tauben")), 1);
    EXPECT_EQ(pigeon(QStringLiteral("Farbe"), QStringLiteral("B'8")).toString(), QStringLiteral("grau"));
    const auto document = LoadPedigree(QStringLiteral("B'8"));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->content, AllBytes());
    EXPECT_EQ(document->extension, QStringLiteral(".jpg"));
    EXPECT_FALSE(HasPedigree(QStringLiteral("B'7")));
    // Flight entries keep the ring number they were recorded under.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TaubenNr FROM Flugdaten")).toString(), QStringLiteral("B'7"));
    EXPECT_EQ(main.selectedPigeons, QStringList{QStringLiteral("B'8")});
}

TEST_F(frmTaubeTest, RenameOntoAnExistingRingNumberChangesNothing)
{
    // A-1 has a document. Renaming it onto A-2 is refused before anything moves, so A-1 keeps its
    // row and its document.
    addPigeon(QStringLiteral("A-1"), {{"Abstammungbez", ".pdf"}});
    addPigeon(QStringLiteral("A-2"));
    StorePedigree(QStringLiteral("A-1"), "doc");
    open(false, QStringLiteral("A-1"));
    frmTaube dialog(main);
    enter(dialog, "txtNummer", QStringLiteral("A-2"));
    click(dialog, "cmdok");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Taube mit der Nummer ist bereits vorhanden!")});
    EXPECT_TRUE(HasPedigree(QStringLiteral("A-1")));
    EXPECT_EQ(pigeon(QStringLiteral("COUNT(*)"), QStringLiteral("A-1")).toInt(), 1);
}

TEST_F(frmTaubeTest, DocumentIsStoredShownAndDeletedByteForByte)
{
    addPigeon(QStringLiteral("DE-5"));
    open(false, QStringLiteral("DE-5"));
    frmTaube dialog(main);
    // Picture1 starts disabled because DE-5 has no document yet.
    EXPECT_FALSE(control<QToolButton>(dialog, "Picture1")->isEnabled());
    // The name has two dots and an upper-case extension; only the part after the last dot, with
    // its case, is stored, giving .PDF.
    main.fileToChoose = chosenFile(QStringLiteral("stamm.baum.PDF"), AllBytes());
    click(dialog, "cmdAbstammung");
    // The faked chooser records the filter it was offered, which must begin with the pedigree file
    // types.
    EXPECT_TRUE(main.offeredFilter.startsWith(QStringLiteral("Abstammung (*.pdf *.gif *.jpg *.bmp")));
    // The save, here Naechste on an existing pigeon, writes the extension and the bytes.
    click(dialog, "cmdnaechste");
    EXPECT_EQ(pigeon(QStringLiteral("Abstammungbez"), QStringLiteral("DE-5")).toString(), QStringLiteral(".PDF"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Abstammung FROM TAbstammung WHERE TID = 'DE-5'")).toByteArray(), AllBytes());
    EXPECT_TRUE(control<QToolButton>(dialog, "Picture1")->isEnabled());

    // Showing twice writes the same viewing file, outside the program folder.
    for (int i = 0; i < 2; ++i)
        click(dialog, "Picture1");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("Abstammung.PDF"));
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(), PedigreeViewFolder());
    EXPECT_FALSE(opened[0].startsWith(db.path()));
    // The viewing file must hold the stored bytes unchanged, all 512 of them.
    QFile view(opened[0]);
    ASSERT_TRUE(view.open(QIODevice::ReadOnly));
    EXPECT_EQ(view.readAll(), AllBytes());

    main.calls.clear();
    // Picture2 deletes the document: it shows an information message, clears the stored extension,
    // disables Picture1, then reloads the list with the pigeon reselected.
    click(dialog, "Picture2");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Abstammung gelöscht!")});
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Information);
    EXPECT_FALSE(HasPedigree(QStringLiteral("DE-5")));
    EXPECT_EQ(pigeon(QStringLiteral("Abstammungbez"), QStringLiteral("DE-5")).toString(), QString());
    EXPECT_FALSE(control<QToolButton>(dialog, "Picture1")->isEnabled());
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("TListe_laden"), QStringLiteral("SelectPigeon(DE-5)")}));
}

TEST_F(frmTaubeTest, ChoosingDecidesWhatTheNextSaveStores)
{
    addPigeon(QStringLiteral("DE-6"), {{"Abstammungbez", ".gif"}});
    StorePedigree(QStringLiteral("DE-6"), "old");
    // Each round resets Farbe, reopens DE-6 for editing and sets the chooser's answer before OK;
    // the rounds build on each other, so the third still sees the .bmp stored by the second.
    const struct
    {
        const char *file;
        const char *storedExtension;
        QByteArray storedContent;
        bool error;
    } cases[] = {
        {"", ".gif", "old", false},            // cancelled: the stored document stays
        {"neu.bmp", ".bmp", "new", false},     // a new document replaces it
        {"ohneendung", ".bmp", "new", true},   // no extension: refused before anything is written
    };
    for (const auto &c : cases) {
        messages.shown.clear();
        db.exec(QStringLiteral("UPDATE Tauben SET Farbe = ''"));
        open(false, QStringLiteral("DE-6"));
        frmTaube dialog(main);
        main.fileToChoose = QString();
        // An empty name leaves fileToChoose empty, which acts as a cancelled choice.
        if (*c.file)
            main.fileToChoose = chosenFile(QString::fromLatin1(c.file), "new");
        click(dialog, "cmdAbstammung");
        enter(dialog, "txtFarbe", QStringLiteral("rot"));
        click(dialog, "cmdok");
        EXPECT_EQ(messages.shown.size(), c.error ? 1 : 0) << c.file;
        EXPECT_EQ(pigeon(QStringLiteral("Abstammungbez"), QStringLiteral("DE-6")).toString(), QString::fromLatin1(c.storedExtension));
        EXPECT_EQ(LoadPedigree(QStringLiteral("DE-6"))->content, c.storedContent) << c.file;
        // With the refused file the save stops before the row is updated, so Farbe stays as reset.
        EXPECT_EQ(pigeon(QStringLiteral("Farbe"), QStringLiteral("DE-6")).toString(), c.error ? QString() : QStringLiteral("rot"));
    }
}

TEST_F(frmTaubeTest, PedigreeExtensionComesFromTheFileNameOnly)
{
    // The dot in the folder a.b is not taken as an extension, and x.tar.gz yields only .gz.
    EXPECT_EQ(PedigreeExtension(QStringLiteral("/home/a.b/stamm")), QString());
    EXPECT_EQ(PedigreeExtension(QStringLiteral("/home/a.b/stamm.jpg")), QStringLiteral(".jpg"));
    EXPECT_EQ(PedigreeExtension(QStringLiteral("x.tar.gz")), QStringLiteral(".gz"));
    // A stored extension cannot point the viewing file elsewhere.
    const QString path = WritePedigreeViewFile({"x", QStringLiteral("/../../evil")});
    // The view file is written from content and extension, and even an extension with ../ must
    // leave it inside PedigreeViewFolder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), PedigreeViewFolder());
}

TEST_F(frmTaubeTest, EditStoresOnlyWhatTheOperatorChanged)
{
    // A ring number longer than the field takes when typed, and an active pigeon unticked.
    const QString ring = QStringLiteral("DE-01234-2024-1234567");
    const QString name = QStringLiteral("Schneller Blauer Vogel");
    // Both buttons must save an edit the same way: the long ring number is kept whole, the name
    // stays as loaded, and only Aktiv changes.
    for (const char *button : {"cmdok", "cmdnaechste"}) {
        db.exec(QStringLiteral("DELETE FROM Tauben"));
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        addPigeon(ring, {{"TName", name}, {"Aktiv", true}});
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", ring}, {"FlugID", 1}});
        open(false, ring);
        frmTaube dialog(main);
        EXPECT_EQ(control<QLineEdit>(dialog, "txtNummer")->text(), ring);
        control<QCheckBox>(dialog, "chkAktiv")->setChecked(false);
        click(dialog, button);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(pigeon(QStringLiteral("TName"), ring).toString(), name) << button;
        EXPECT_FALSE(pigeon(QStringLiteral("Aktiv"), ring).toBool()) << button;
        // The join still finds the flight entry, so the stored ring number was not shortened or
        // changed by the save.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten JOIN Tauben ON Nummer = TaubenNr")).toInt(), 1)
            << button;
    }
}
