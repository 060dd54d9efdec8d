/*
 * Tests the main window's record commands end to end. Each test seeds the database with the
 * fixture's insert helpers, puts the window into a mode (enterMasterData, or startShown followed
 * by a menu handler), focuses a list, and then fires toolbar entries, keys or menu actions.
 * Stubbed message boxes record every request in boxes.shown and answer from boxes.answers.
 * ModalWatcher collects the object names of the modal dialogs that open and can fill in or close
 * each one through a callback. Results are read back through count() on the database and through
 * ListRows/selectedRow on the lists.
 */
#include "RecordCommandsTestKit.h"

#include "data/Pedigree.h"
#include "mainwindow/PanelStatusBar.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace {
const auto Yes = QMessageBox::Yes;
const auto No = QMessageBox::No;
} // namespace

// For each list, Neu and then Eigenschaften open that list's dialog twice, first as a new record
// and then as an edit. EinsatzListe opens no dialog. Global::IsNewRecord is false again
// afterwards.
TEST_F(RecordCommandsTest, NewAndEditOpenTheDialogOfTheFocusedList)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Adler"));
    insertPigeon(QStringLiteral("DV-1"), breeder);
    insertFlight(QStringLiteral("Hannover"), QStringLiteral("2024-05-04 08:00:00"));
    enterMasterData();
    window->ReiseplanListe->show(); // so that it can take the focus beside the master data
    window->Reiseplan_laden(-1);
    window->EinsatzListe->show();

    struct Case
    {
        QAbstractItemView *list;
        const char *dialog; // "" for none
    };
    const Case cases[] = {
        {window->ZListe, "frmZuechter"},
        {window->TListe, "frmTaube"},
        {window->ReiseplanListe, "frmFlug"},
        {window->EinsatzListe, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        focus(c.list);
        ModalWatcher watcher;
        toolbar("Neu");
        toolbar("Eigenschaften");
        // For the empty name, *c.dialog is the terminating zero, so no dialog is expected.
        const QStringList expected = *c.dialog ? QStringList{QLatin1String(c.dialog), QLatin1String(c.dialog)} : QStringList{};
        EXPECT_EQ(watcher.seen, expected);
        // The watcher reports the flag as it stood while each dialog was open: true for Neu, false
        // for Eigenschaften.
        EXPECT_EQ(watcher.isNewRecordSeen, *c.dialog ? (QList<bool>{true, false}) : QList<bool>{});
        EXPECT_FALSE(Global::IsNewRecord);
    }
}

// With no row selected in ZListe or TListe, Eigenschaften and Loeschen neither open a dialog nor
// ask a question, and both tables keep their single rows.
TEST_F(RecordCommandsTest, EditAndDeleteNeedASelectedRow)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Adler"));
    insertPigeon(QStringLiteral("DV-1"), breeder);
    enterMasterData();
    for (QTreeWidget *list : {window->ZListe, window->TListe}) {
        SCOPED_TRACE(list->objectName().toStdString());
        focus(list);
        list->clearSelection();
        ModalWatcher watcher;
        toolbar("Eigenschaften");
        toolbar("Loeschen");
        EXPECT_TRUE(watcher.seen.isEmpty());
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tauben")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zuechter")), 1);
}

// The Insert key in ZListe opens frmZuechter, and the callback names the new breeder and saves it;
// the new row is then selected. A single click and then a double click on DV-2 open frmTaube,
// which shows DV-2's number. Saving the name Blitz updates the row in place.
TEST_F(RecordCommandsTest, ABreederMadeAndAPigeonChangedShowAtOnce)
{
    const qint64 adler = insertBreeder(QStringLiteral("Adler"));
    insertPigeon(QStringLiteral("DV-1"), adler);
    insertPigeon(QStringLiteral("DV-2"), adler);
    enterMasterData();

    focus(window->ZListe);
    {
        ModalWatcher watcher([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("ZName"))->setText(QStringLiteral("O'Brien"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        QTest::keyClick(window->ZListe, Qt::Key_Insert);
        EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("frmZuechter")});
    }
    EXPECT_EQ(selectedRow(window->ZListe), QStringLiteral("O'Brien"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zuechter WHERE Name = ?"), {QStringLiteral("O'Brien")}), 1);

    // Selecting Adler fills TListe with that breeder's pigeons, so DV-2 can be selected.
    window->SelectBreeder(qint32(adler));
    focus(window->TListe);
    selectRow(window->TListe, QStringLiteral("DV-2"));
    {
        ModalWatcher watcher([](QDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("txtname"));
            EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("txtNummer"))->text(), QStringLiteral("DV-2"));
            name->setText(QStringLiteral("Blitz"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        // The centre of the current item's rectangle, in viewport coordinates, so that both clicks
        // land on DV-2's row.
        const QPoint row = window->TListe->visualItemRect(window->TListe->currentItem()).center();
        QTest::mouseClick(window->TListe->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(window->TListe->viewport(), Qt::LeftButton, {}, row);
        EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("frmTaube")});
    }
    // ListRows joins each row's columns with "|"; the new name appears in the second column.
    EXPECT_EQ(ListRows(window->TListe), (QStringList{QStringLiteral("DV-1|||||"), QStringLiteral("DV-2|Blitz||||")}));
    EXPECT_EQ(selectedRow(window->TListe), QStringLiteral("DV-2"));
}

// The question uses a warning icon, Yes/No buttons and No as the default. No keeps both breeders.
// Yes removes only the breeder row: IRL-7 keeps its ZuechterID, and the reloaded list selects
// Adler.
TEST_F(RecordCommandsTest, DeletingABreederKeepsHisPigeonsAndHisIdIsNeverReused)
{
    const qint64 adler = insertBreeder(QStringLiteral("Adler"));
    const qint64 obrien = insertBreeder(QStringLiteral("O'Brien"));
    insertPigeon(QStringLiteral("IRL-7"), obrien);
    insertPigeon(QStringLiteral("DV-1"), adler);
    enterMasterData();
    focus(window->ZListe);
    window->SelectBreeder(qint32(obrien));

    boxes.answers << No;
    toolbar("Loeschen");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Zuechter O'Brien wirklich loeschen?"));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zuechter")), 2);

    boxes.answers << Yes;
    toolbar("Loeschen");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Zuechter WHERE ID = ?"), {obrien}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ZuechterID = ?"), {obrien}), 1);
    EXPECT_EQ(ListRows(window->ZListe), QStringList{QStringLiteral("Adler||||")});
    EXPECT_EQ(selectedRow(window->ZListe), QStringLiteral("Adler"));
    EXPECT_EQ(ListRows(window->TListe), QStringList{QStringLiteral("DV-1|||||")});

    // A breeder made afterwards does not take over the deleted breeder's pigeons.
    const qint64 next = insertBreeder(QStringLiteral("Zeisig"));
    // The new breeder gets a larger ID than the deleted one, so loading its pigeons finds none of
    // O'Brien's left-over pigeons.
    EXPECT_GT(next, obrien);
    window->ZListe_laden(qint32(next));
    EXPECT_EQ(window->TListe->topLevelItemCount(), 0);
}

// B-'12 is a prefix of B-'123, which checks that the row and the pedigree are matched exactly and
// not by prefix. The Flugdaten row of the deleted pigeon stays.
TEST_F(RecordCommandsTest, DeletingAPigeonTakesExactlyItsRowAndItsPedigree)
{
    const qint64 adler = insertBreeder(QStringLiteral("Adler"));
    insertPigeon(QStringLiteral("B-'12"), adler, {{QStringLiteral("Abstammungbez"), QStringLiteral(".pdf")}});
    insertPigeon(QStringLiteral("B-'123"), adler, {{QStringLiteral("Abstammungbez"), QStringLiteral(".pdf")}});
    StorePedigree(QStringLiteral("B-'12"), QByteArray("%PDF first"));
    StorePedigree(QStringLiteral("B-'123"), QByteArray("%PDF second"));
    const qint64 flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2024-05-04 08:00:00"));
    db.insert(QStringLiteral("Flugdaten"), {{QStringLiteral("FlugID"), flight}, {QStringLiteral("TaubenNr"), QStringLiteral("B-'12")}});
    enterMasterData();
    focus(window->TListe);
    selectRow(window->TListe, QStringLiteral("B-'12"));

    boxes.answers << Yes;
    QTest::keyClick(window->TListe, Qt::Key_Delete);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Taube 'B-'12' wirklich loeschen?"));
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::No);
    // The remaining pigeon still shows Ja, the mark of its stored pedigree.
    EXPECT_EQ(ListRows(window->TListe), QStringList{QStringLiteral("B-'123|||Ja||")});
    EXPECT_FALSE(HasPedigree(QStringLiteral("B-'12")));
    EXPECT_TRUE(HasPedigree(QStringLiteral("B-'123")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE TaubenNr = ?"), {QStringLiteral("B-'12")}), 1);

    // A pigeon that later gets the same ring number starts without a pedigree.
    insertPigeon(QStringLiteral("B-'12"), adler);
    // A new pigeon with the deleted number finds no pedigree left over.
    EXPECT_FALSE(HasPedigree(QStringLiteral("B-'12")));
}

// Here the question defaults to Yes, unlike the breeder and pigeon deletes. After a deletion, the
// last remaining flight is selected. A flight created after Bruxelles is deleted gets a larger ID,
// so Bruxelles's Flugdaten row cannot attach to it.
TEST_F(RecordCommandsTest, DeletingAFlightSelectsTheLastFlightAndLeavesNothingToANewOne)
{
    const qint64 first = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2024-05-04 08:00:00"));
    const qint64 second = insertFlight(QStringLiteral("Kassel"), QStringLiteral("2024-05-11 08:00:00"));
    insertFlight(QStringLiteral("Fulda"), QStringLiteral("2024-05-18 08:00:00"));
    const qint64 brussels = insertFlight(QStringLiteral("Bruxelles"), QStringLiteral("2024-05-25 08:00:00"));
    db.insert(QStringLiteral("Flugdaten"), {{QStringLiteral("FlugID"), brussels}, {QStringLiteral("TaubenNr"), QStringLiteral("DV-1")}});
    startShown();
    // Shows the flight list, so that ReiseplanListe can take the focus.
    window->mnuReiseplan_Click();
    focus(window->ReiseplanListe);
    selectRow(window->ReiseplanListe, QStringLiteral("Kassel"));

    boxes.answers << No;
    toolbar("Loeschen");
    EXPECT_EQ(boxes.shown.last().text, QStringLiteral("Flug wirklich loeschen?"));
    EXPECT_EQ(boxes.shown.last().defaultButton, QMessageBox::Yes);
    EXPECT_EQ(window->ReiseplanListe->topLevelItemCount(), 4);

    boxes.answers << Yes;
    toolbar("Loeschen");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Reiseplan WHERE ID = ?"), {second}), 0);
    EXPECT_EQ(window->ReiseplanListe->topLevelItemCount(), 3);
    EXPECT_EQ(selectedRow(window->ReiseplanListe), QStringLiteral("Bruxelles"));

    selectRow(window->ReiseplanListe, QStringLiteral("Bruxelles"));
    boxes.answers << Yes;
    toolbar("Loeschen");
    const qint64 next = insertFlight(QStringLiteral("Gotha"), QStringLiteral("2024-06-01 08:00:00"));
    EXPECT_GT(next, brussels);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID = ?"), {next}), 0);
    EXPECT_NE(first, next);
}

// Two saved trainings with fixed IDs 1 and 2, each with one data row.
TEST_F(RecordCommandsTest, DeletingASavedTrainingOffersTheSaveFirstAndRemovesBothParts)
{
    for (qint64 id : {1, 2}) {
        db.insert(QStringLiteral("STraining"), {{QStringLiteral("STrainingID"), id},
                                                {QStringLiteral("Datum"), QStringLiteral("2024-05-0%1 10:00:00").arg(id)},
                                                {QStringLiteral("Info"), QStringLiteral("Training %1").arg(id)}});
        db.insert(QStringLiteral("STrainingData"), {{QStringLiteral("STID"), id}, {QStringLiteral("Taubennummer"), QStringLiteral("DV-1")}});
    }
    startShown();
    QList<qint64> trainingsWhenSaveOffered;
    // The save command is replaced by one that records how many trainings exist when it is called.
    // The expected {2} means the save is offered exactly once, before anything is removed.
    window->AddMenuCommand(QStringLiteral("mnuTrainingsave"),
                           [&] { trainingsWhenSaveOffered << count(QStringLiteral("SELECT COUNT(*) FROM STraining")); });
    window->mnuOpenTraining_Click();
    // The count label is preset so the test can see that the delete empties it.
    window->lblanz->setText(QStringLiteral("  2"));
    focus(window->lstTrainingsdaten);
    // Selects the second row by its text in column 0.
    selectRow(window->lstTrainingsdaten, window->lstTrainingsdaten->topLevelItem(1)->text(0));

    boxes.answers << Yes;
    toolbar("Loeschen");
    EXPECT_EQ(boxes.shown.last().text, QStringLiteral("Trainingsdaten wirklich löschen?"));
    EXPECT_EQ(boxes.shown.last().defaultButton, QMessageBox::Yes);
    EXPECT_EQ(trainingsWhenSaveOffered, QList<qint64>{2});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STraining WHERE STrainingID = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STrainingData WHERE STID = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM STrainingData WHERE STID = 1")), 1);
    EXPECT_EQ(ListRows(window->lstTrainingsdaten).size(), 1);
    EXPECT_TRUE(window->lblanz->text().isEmpty());
    // The window stays in the saved-training mode after the delete.
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::SavedTraining);
}

// The first RuntimeError is shown as "Laufzeitfehler <number>\n<description>" with a warning icon.
// The second, with a different number, raises no box, so exactly one box exists afterwards.
TEST_F(RecordCommandsTest, TheTrapShowsRunTimeErrorsAndTheCommandGoesOn)
{
    const qint64 adler = insertBreeder(QStringLiteral("Adler"));
    insertBreeder(QStringLiteral("Meise"));
    insertBreeder(QStringLiteral("Zeisig"));
    enterMasterData();

    // A command of the toolbar that fails: shown with number and description, or passed silently.
    window->AddToolbarCommand(QStringLiteral("Top25"), [] { throw RuntimeError(13, QStringLiteral("Typen unverträglich")); });
    toolbar("Top25");
    window->AddToolbarCommand(QStringLiteral("Top25"), [] { throw RuntimeError(-2147467259, QStringLiteral("Unbekannt")); });
    toolbar("Top25");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Laufzeitfehler 13\nTypen unverträglich"));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);

    // A delete that the database refuses is reported, and the list is reloaded all the same.
    db.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Zuechter BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    focus(window->ZListe);
    selectRow(window->ZListe, QStringLiteral("Zeisig"));
    // Cleared so that index 0 is this delete's question and index 1 its error.
    boxes.shown.clear();
    boxes.answers << Yes;
    toolbar("Loeschen");
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Laufzeitfehler 19\n"))) << boxes.shown[1].text.toStdString();
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("gesperrt")));
    EXPECT_EQ(ListRows(window->ZListe).size(), 3);
    EXPECT_EQ(selectedRow(window->ZListe), QStringLiteral("Adler")); // reloaded: the first row
    EXPECT_EQ(window->ShownBreederID, adler);
}

// F8 in ZListe opens the pigeon search. Finding NL-'5 selects its breeder Zeisig, then the pigeon,
// and moves the focus to TListe. The toolbar button searches the focused list. The two drop-down
// entries fix their target whatever has the focus. The Extras entry opens the hand-over dialog.
TEST_F(RecordCommandsTest, SearchAndHandOverOpenTheirDialogs)
{
    const qint64 adler = insertBreeder(QStringLiteral("Adler"));
    const qint64 zeisig = insertBreeder(QStringLiteral("Zeisig"));
    insertPigeon(QStringLiteral("DV-1"), adler);
    insertPigeon(QStringLiteral("NL-'5"), zeisig);
    insertPigeon(QStringLiteral("NL-6"), zeisig);
    enterMasterData();

    // F8 in the breeder list searches for a pigeon.
    focus(window->ZListe);
    QString title;
    {
        ModalWatcher watcher([&title](QDialog *dialog) {
            title = dialog->windowTitle();
            dialog->findChild<QLineEdit *>(QStringLiteral("SuchText"))->setText(QStringLiteral("'5"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        QTest::keyClick(window->ZListe, Qt::Key_F8);
        EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("frmSuchen")});
    }
    EXPECT_EQ(title, QStringLiteral("Taube suchen"));
    EXPECT_EQ(window->focusWidget(), window->TListe);
    EXPECT_EQ(selectedRow(window->ZListe), QStringLiteral("Zeisig"));
    EXPECT_EQ(selectedRow(window->TListe), QStringLiteral("NL-'5"));

    // The toolbar button searches what the focused list holds.
    focus(window->ZListe);
    {
        ModalWatcher watcher([&title](QDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        toolbar("Suchen");
        EXPECT_EQ(watcher.seen.size(), 1);
    }
    EXPECT_EQ(title, QStringLiteral("Zuechter suchen"));

    // The drop-down entries choose the list to search, whatever has the focus.
    for (const auto &[entry, expectedTitle] :
         {std::pair{"TSuchen", "Taube suchen"}, std::pair{"ZSuchen", "Zuechter suchen"}}) {
        // Focuses the list that the entry does not search, so the title proves the entry chose its
        // own target.
        focus(entry == QLatin1String("TSuchen") ? window->ZListe : window->TListe);
        ModalWatcher watcher([&title](QDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        window->ToolBar->menuEntry(QString::fromLatin1(entry))->trigger();
        EXPECT_EQ(watcher.seen.size(), 1) << entry;
        EXPECT_EQ(title, QString::fromLatin1(expectedTitle)) << entry;
    }

    // Menu "Extras": hand the selected pigeons over to another breeder.
    ASSERT_TRUE(window->Menus->isPresent(QStringLiteral("mnutaubenzusammenfuehren")));
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnutaubenzusammenfuehren"))->isEnabled());
    {
        ModalWatcher watcher;
        window->menuAction(QStringLiteral("mnutaubenzusammenfuehren"))->trigger();
        EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("frmTaubenuebergeben")});
    }
}

// The clock unit starts only in master mode, and not when the station antenna and the basketing
// panel are both active. Its start is detected through its failure message, since the test port
// does not exist.
TEST_F(RecordCommandsTest, AntennaStartsTheDeviceThatTheModeUses)
{
    struct Case
    {
        bool clockUnitMaster;
        bool stationAntenna;
        bool basketingPanel;
        bool clockUnitStarted;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, false, true},
        {true, true, false, true},
        {true, false, true, true},
        {true, true, true, false},
    };
    const QString clockUnitFailure = QStringLiteral("Fehler: QX4400 konnte nicht aktiviert werden!\r\n");
    enterMasterData();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.clockUnitMaster << c.stationAntenna << c.basketingPanel);
        Global::ReaderIsMasterUnit = c.clockUnitMaster;
        Global::BasketingByStationAntenna = c.stationAntenna;
        window->Frame[0]->setVisible(c.basketingPanel);
        // Cleared per case so the check sees only the boxes from this F12 press.
        boxes.shown.clear();
        QTest::keyClick(window->ZListe, Qt::Key_F12);
        const bool clockUnitFailed = std::any_of(boxes.shown.cbegin(), boxes.shown.cend(),
                                                 [&](const MsgBoxRequest &box) { return box.text.startsWith(clockUnitFailure); });
        EXPECT_EQ(clockUnitFailed, c.clockUnitStarted) << boxes.texts().join(" / ").toStdString();
        EXPECT_FALSE(boxes.shown.isEmpty()); // the test port does not exist: each start says so
        // After each press the status bar is out of its simple style and picMC stays hidden.
        EXPECT_FALSE(window->StatusBar->isSimpleStyle());
        EXPECT_FALSE(window->picMC->isVisible());
    }
}
