/*
 * Exercises the breeder dialog in its new-record and edit modes, which are chosen by setting
 * Global::IsNewRecord before construction. Each test prepares rows through db and, where the
 * dialog reads the selected breeder, calls main.showBreeder first. It then fills controls by
 * object name, clicks OK and checks the stored row with stored, the messages shown and the calls
 * main recorded. The cases cover bound values with quotes, empty and failing saves, and the
 * country list taken from landlist.txt or landlistint.txt depending on Global::UiLanguage. They
 * also cover digit-only mobile fields, IDs after a deletion, and stored texts longer than the
 * fields' limits.
 */
#include "data/Global.h"
#include "data/Win1252.h"
#include "masterdata/frmZuechter.h"
#include "support/DialogTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class frmZuechterTest : public DialogTest
{
protected:
    // Inserts a breeder with the given name plus any extra columns in more, where name overrides a
    // Name key in more, and returns the new row's ID.
    qint64 addBreeder(const QString &name, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(QStringLiteral("Name"), name);
        return db.insert(QStringLiteral("Zuechter"), row);
    }
    // Reads one column of one breeder. The column is spliced into the SQL text, so it must be a
    // plain column name; only the ID is bound.
    QVariant stored(const QString &column, qint64 id)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM Zuechter WHERE ID = ?").arg(column), {id});
    }
};

} // namespace

TEST_F(frmZuechterTest, NewBreederIsStoredWithBoundValuesAndSelectedByItsOwnId)
{
    // An older breeder with the same name, address and country: the new one must be selected.
    const qint64 older = addBreeder(QStringLiteral("O'Brien"), {{"Adresse", "Dorfstr. 1"}, {"Land", "Irland"}});
    // Showing the older breeder first is what lets the dialog copy its country into Land.
    main.showBreeder(older);
    // Set before the dialog is built; with true the dialog takes the new-record title and inserts
    // a row instead of updating one.
    Global::IsNewRecord = true;
    frmZuechter dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neuer Zuechter"));
    enter(dialog, "ZName", QStringLiteral("O'Brien"));
    enter(dialog, "Adresse", QStringLiteral("Dorfstr. 1"));
    // Land shows Irland without being typed, taken from the breeder shown in main.
    EXPECT_EQ(control<QLineEdit>(dialog, "Land")->text(), QStringLiteral("Irland")); // the selected breeder's country
    control<QCheckBox>(dialog, "chkpayed")->setChecked(true);
    enter(dialog, "txthandyland", QStringLiteral("353"));
    enter(dialog, "txthandynummer", QStringLiteral("871234"));
    clickOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    // With only two rows, the highest ID is the new one; it must differ from older, so selecting
    // by ID cannot land on the older namesake.
    const qint64 id = db.scalar(QStringLiteral("SELECT MAX(ID) FROM Zuechter")).toLongLong();
    ASSERT_NE(id, older);
    EXPECT_EQ(stored(QStringLiteral("Name"), id).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(stored(QStringLiteral("Land"), id).toString(), QStringLiteral("Irland"));
    // A checked Payed box is stored as the text OK.
    EXPECT_EQ(stored(QStringLiteral("Payed"), id).toString(), QStringLiteral("OK"));
    EXPECT_EQ(stored(QStringLiteral("Mobil_Land"), id).toString(), QStringLiteral("353"));
    EXPECT_EQ(stored(QStringLiteral("Mobil_Nummer"), id).toString(), QStringLiteral("871234"));
    // A new record reloads the breeder list once, passing the new ID, and main ends up with that
    // ID selected.
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("ZListe_laden(%1)").arg(id)});
    EXPECT_EQ(main.selectedBreeder, id);
}

TEST_F(frmZuechterTest, EmptyNameWritesNothingAndKeepsTheDialogOpen)
{
    Global::IsNewRecord = true;
    frmZuechter dialog(main);
    dialog.show();
    // The dialog is made the active window, since QApplication::focusWidget reports focus only
    // inside the active window.
    QApplication::setActiveWindow(&dialog);
    enter(dialog, "Adresse", QStringLiteral("Weg 2"));
    clickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    // An empty name sends focus back to ZName instead of saving.
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(dialog, "ZName"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Zuechter")).toInt(), 0);
    EXPECT_TRUE(main.calls.isEmpty());
}

TEST_F(frmZuechterTest, EditKeepsStoredValuesThatTheListsDoNotShow)
{
    // Only one mobile part stored (the list column shows nothing), a country missing from the list file.
    db.write(QStringLiteral("landlist.txt"), "Belgien\r\nDeutschland\r\nNiederlande\r\n");
    // With Deutsch the countries come from landlist.txt, and Luxemburg, though not in that file,
    // must still appear as the current text.
    Global::UiLanguage = QStringLiteral("Deutsch");
    const qint64 id = addBreeder(QStringLiteral("Meier"), {{"Adresse", "Hof 3"}, {"Land", "Luxemburg"}, {"Payed", "OK"},
                                                          {"Mobil_Land", "352"}, {"Mobil_Nummer", ""}});
    main.showBreeder(id);
    Global::IsNewRecord = false;
    frmZuechter dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zuechterdaten aendern"));
    EXPECT_EQ(control<QLineEdit>(dialog, "ZName")->text(), QStringLiteral("Meier"));
    EXPECT_EQ(control<QComboBox>(dialog, "cmbland")->currentText(), QStringLiteral("Luxemburg"));
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkpayed")->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, "txthandyland")->text(), QStringLiteral("352"));
    // Unchecking Payed must store an empty value.
    control<QCheckBox>(dialog, "chkpayed")->setChecked(false);
    enter(dialog, "Adresse", QStringLiteral("Hof 4"));
    clickOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(QStringLiteral("Land"), id).toString(), QStringLiteral("Luxemburg"));
    EXPECT_EQ(stored(QStringLiteral("Mobil_Land"), id).toString(), QStringLiteral("352"));
    EXPECT_EQ(stored(QStringLiteral("Adresse"), id).toString(), QStringLiteral("Hof 4"));
    EXPECT_EQ(stored(QStringLiteral("Payed"), id).toString(), QString()); // not "-"
    // Edit mode updates the selected list item in place and then reloads the pigeon list, rather
    // than reloading the breeder list as a new record does.
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("UpdateSelectedBreederItem"), QStringLiteral("TListe_laden")}));
    // writtenItem is what the dialog handed to main for the list item; it must carry the stored
    // values, including the mobile code kept from the row.
    EXPECT_EQ(main.writtenItem.adresse, QStringLiteral("Hof 4"));
    EXPECT_EQ(main.writtenItem.mobilLand, QStringLiteral("352"));
    EXPECT_EQ(main.writtenItem.payed, QString());
}

TEST_F(frmZuechterTest, CountryListFollowsTheLanguageAndTheStoredCountry)
{
    // Win1252::encode writes the file in the program's code page, so Ö must survive decoding. The
    // file has CRLF lines, a line with a leading space and a last line without a line end.
    db.write(QStringLiteral("landlist.txt"), Win1252::encode(QStringLiteral("Österreich\r\nBelgien\r\n Belgien\r\nBelgien")));
    // Each case gives the UI language, whether landlistint.txt exists, the breeder's stored
    // country, the expected combo entries and the expected current index.
    const struct
    {
        const char *language;
        bool international;
        const char *storedCountry;
        QStringList entries;
        int selected;
    } cases[] = {
        {"Deutsch", false, "Belgien", {"Österreich", "Belgien", " Belgien", "Belgien"}, 3}, // the last equal line wins
        {"Deutsch", false, "", {"Österreich", "Belgien", " Belgien", "Belgien"}, -1},
        {"Deutsch", false, "belgien", {"Österreich", "Belgien", " Belgien", "Belgien", "belgien"}, 4},
        {"English", true, "Belgium", {"Austria", "Belgium"}, 1},
        {"English", false, "", {}, -1}, // landlistint.txt missing: no countries
    };
    // Worked cases: Belgien equals the entries at indexes 1 and 3 and resolves to 3. The line with
    // a leading space stays a separate entry. belgien equals none of them exactly, so it is
    // appended as a fifth entry and selected at index 4.
    for (const auto &c : cases) {
        // Removed on every pass so that one case's international file cannot reach a later English
        // case that expects none.
        QFile::remove(db.file(QStringLiteral("landlistint.txt")));
        if (c.international)
            db.write(QStringLiteral("landlistint.txt"), "Austria\nBelgium\n");
        Global::UiLanguage = QString::fromLatin1(c.language);
        // A fresh breeder per case, shown in main before the dialog is built, because the dialog
        // takes the country from the shown breeder.
        const qint64 id = addBreeder(QStringLiteral("B"), {{"Land", QString::fromUtf8(c.storedCountry)}});
        main.showBreeder(id);
        Global::IsNewRecord = false;
        frmZuechter dialog(main);
        auto *list = control<QComboBox>(dialog, "cmbland");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->itemText(i);
        EXPECT_EQ(entries, c.entries) << c.language << c.storedCountry;
        EXPECT_EQ(list->currentIndex(), c.selected) << c.language << c.storedCountry;
        // In edit mode the combo box is shown and the Land line edit hidden, even when the list is
        // empty.
        EXPECT_FALSE(list->isHidden());
        EXPECT_TRUE(control<QLineEdit>(dialog, "Land")->isHidden());
    }
}

TEST_F(frmZuechterTest, MobileFieldsTakeDigitsOnly)
{
    Global::IsNewRecord = true;
    frmZuechter dialog(main);
    auto *code = control<QLineEdit>(dialog, "txthandyland");
    // Letters and signs are dropped as they are typed, leaving only 4912.
    QTest::keyClicks(code, QStringLiteral("4a9-+12"));
    EXPECT_EQ(code->text(), QStringLiteral("4912"));
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("491"));
    // Typing limits: 4 characters for the code, 20 for the number and 30 for the name.
    EXPECT_EQ(code->maxLength(), 4);
    EXPECT_EQ(control<QLineEdit>(dialog, "txthandynummer")->maxLength(), 20);
    EXPECT_EQ(control<QLineEdit>(dialog, "ZName")->maxLength(), 30);
    EXPECT_EQ(control<QLabel>(dialog, "Label_0")->text(), QStringLiteral("Name :"));
    EXPECT_EQ(control<QLabel>(dialog, "Label_3")->text(), QStringLiteral("Mobil"));
}

TEST_F(frmZuechterTest, DatabaseFailureIsReportedAndTheDialogStaysOpen)
{
    // Every insert on Zuechter aborts, so the save fails inside the dialog.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Zuechter BEGIN SELECT RAISE(ABORT, 'kein Platz'); END"));
    Global::IsNewRecord = true;
    frmZuechter dialog(main);
    dialog.show();
    enter(dialog, "ZName", QStringLiteral("Neu"));
    clickOk(dialog);
    ASSERT_EQ(messages.shown.size(), 1);
    // The warning begins with Laufzeitfehler: and ends with the database's own text after a line
    // break.
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("Laufzeitfehler: ")));
    EXPECT_TRUE(messages.shown[0].text.endsWith(QStringLiteral("\nkein Platz"))) << messages.shown[0].text.toStdString();
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(main.calls.isEmpty());
}

TEST_F(frmZuechterTest, NewBreederNeverInheritsTheIdOfADeletedOne)
{
    // B gets the ID after A's; deleting B leaves its pigeon DE-1 still pointing at B's ID.
    addBreeder(QStringLiteral("A"));
    const qint64 deleted = addBreeder(QStringLiteral("B"));
    db.insert(QStringLiteral("Tauben"), {{"Nummer", "DE-1"}, {"ZuechterID", deleted}});
    db.exec(QStringLiteral("DELETE FROM Zuechter WHERE ID = ?"), {deleted}); // the breeder's pigeons stay
    // No breeder is shown, so the new one starts without any selection to inherit.
    main.showBreeder(0);
    Global::IsNewRecord = true;
    frmZuechter dialog(main);
    enter(dialog, "ZName", QStringLiteral("C"));
    clickOk(dialog);
    // Had the new breeder reused B's ID, it would appear to own DE-1; a higher ID and an empty
    // pigeon list show it did not.
    EXPECT_GT(main.selectedBreeder, deleted);
    EXPECT_TRUE(main.pigeons.isEmpty());
}

TEST_F(frmZuechterTest, StoredTextsLongerThanTheFieldsStayWhole)
{
    // Longer than ZName's 30-character limit, as the address, country and mobile values are longer
    // than their own fields allow.
    const QString name = QStringLiteral("Schlag-Gemeinschaft Müller-Lüdenscheidt & Söhne");
    const QString address = QStringLiteral("Am alten Taubenschlag 123, 58507 Lüdenscheid");
    const qint64 id = addBreeder(name, {{"Adresse", address}, {"Land", "Vereinigtes Königreich Großbritannien"},
                                        {"Mobil_Land", "00491"}, {"Mobil_Nummer", "1234567890123456789012"}});
    main.showBreeder(id);
    Global::IsNewRecord = false;
    frmZuechter dialog(main);
    // OK without any edit must write every stored text back unchanged, even where it exceeds the
    // field's maxLength.
    clickOk(dialog);
    EXPECT_EQ(stored(QStringLiteral("Name"), id).toString(), name);
    EXPECT_EQ(stored(QStringLiteral("Adresse"), id).toString(), address);
    EXPECT_EQ(stored(QStringLiteral("Land"), id).toString(), QStringLiteral("Vereinigtes Königreich Großbritannien"));
    EXPECT_EQ(stored(QStringLiteral("Mobil_Land"), id).toString(), QStringLiteral("00491"));
    EXPECT_EQ(stored(QStringLiteral("Mobil_Nummer"), id).toString(), QStringLiteral("1234567890123456789012"));

    // What the operator types is held to the field's limit: a long text can't grow, a new one
    // takes 30 characters.
    frmZuechter edit(main);
    auto *field = control<QLineEdit>(edit, "ZName");
    edit.show();
    // The field must be wide enough to show the whole stored name.
    EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(name)); // shown whole
    // Moves the cursor to the end without selecting; typing there is refused because the text is
    // already over the limit.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("xyz"));
    EXPECT_EQ(field->text(), name);
    field->selectAll();
    // Replacing the selection with 40 letters keeps only 30.
    QTest::keyClicks(field, QString(40, QLatin1Char('a')));
    EXPECT_EQ(field->text(), QString(30, QLatin1Char('a')));
}
