// The keys of the breeder and pigeon lists and the chip-ring entry by hand (frmeingabebox).
#include "RecordCommandsTestKit.h"

namespace {
// Finds the entry box's text field by its object name; findChild gives null when the dialog has no
// such child.
QLineEdit *entryField(QDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("txteingabe"));
}

// Clicks the named button, such as "cmdok" or "cmdcancel", and expects the dialog to have it.
void clickButton(QDialog *dialog, const char *name)
{
    dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
}
} // namespace

// Two breeders and two pigeons of Adler with different chip rings, so that a typed ring can
// collide with the other pigeon's.
class RingEntryTest : public RecordCommandsTest
{
protected:
    void SetUp() override
    {
        RecordCommandsTest::SetUp();
        adler = insertBreeder(QStringLiteral("Adler"));
        insertBreeder(QStringLiteral("Zeisig"));
        // The apostrophe in this number must survive storing the ring and finding the row again.
        insertPigeon(QStringLiteral("DV-'1"), adler, {{QStringLiteral("ERing"), QStringLiteral("FFFFFFFF")}});
        // DV-2 holds 0000BEEF, the code that the duplicate test types in lower case.
        insertPigeon(QStringLiteral("DV-2"), adler, {{QStringLiteral("ERing"), QStringLiteral("0000BEEF")}});
    }

    // Ctrl+E in the pigeon list with `answer` for the entry box.
    QStringList typeRingFor(const QString &nummer, std::function<void(QDialog *)> answer)
    {
        // Focus and selection come first: Ctrl+E opens the box only for a selected pigeon, as
        // CtrlEOpensTheBoxOnlyForASelectedVisiblePigeon checks.
        focus(window->TListe);
        selectRow(window->TListe, nummer);
        // The watcher must exist before the key press, because the box is modal and the key click
        // returns only after it closes; the watcher's timer fires inside the dialog's own event
        // loop.
        ModalWatcher watcher(std::move(answer));
        QTest::keyClick(window->TListe, Qt::Key_E, Qt::ControlModifier);
        // The object names of the modal dialogs that opened, in order.
        return watcher.seen;
    }

    // Database id of Adler, set in SetUp.
    qint64 adler = 0;
};

// Each key must run exactly the listed toolbar command once in both lists; plain +, - and F2 run
// nothing, unlike the keypad + and -.
TEST_F(RingEntryTest, ListKeysRunTheToolbarButtonsOnce)
{
    enterMasterData();
    attachEveryToolbarCommand();
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList commands;
    };
    const Case cases[] = {
        {Qt::Key_Insert, Qt::NoModifier, {QStringLiteral("Neu")}},
        {Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier, {QStringLiteral("Neu")}},
        {Qt::Key_Return, Qt::NoModifier, {QStringLiteral("Eigenschaften")}},
        {Qt::Key_Enter, Qt::KeypadModifier, {QStringLiteral("Eigenschaften")}},
        {Qt::Key_Delete, Qt::AltModifier, {QStringLiteral("Loeschen")}},
        {Qt::Key_F8, Qt::NoModifier, {QStringLiteral("Suchen")}},
        {Qt::Key_Plus, Qt::KeypadModifier, {QStringLiteral("Zuordnen")}},
        {Qt::Key_Minus, Qt::KeypadModifier, {QStringLiteral("RingLoeschen")}},
        {Qt::Key_Plus, Qt::NoModifier, {}},
        {Qt::Key_Minus, Qt::NoModifier, {}},
        {Qt::Key_F2, Qt::NoModifier, {}},
    };
    for (QTreeWidget *list : {window->ZListe, window->TListe}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << list->objectName().toStdString() << " key " << c.key);
            focus(list);
            // Cleared before every key, so each case sees only the commands its own key ran.
            clicked.clear();
            QTest::keyClick(list, c.key, c.modifiers);
            EXPECT_EQ(clicked, c.commands);
            // F8 also leaves the focus in the pigeon list, even when pressed in the breeder list.
            if (c.key == Qt::Key_F8)
                EXPECT_EQ(window->focusWidget(), window->TListe);
        }
    }
}

TEST_F(RingEntryTest, TheTypedCodeIsStoredAsTypedAndThePigeonStaysSelected)
{
    enterMasterData();
    QString caption;
    QString cancelText;
    QString shownText;
    const QStringList seen = typeRingFor(QStringLiteral("DV-'1"), [&](QDialog *dialog) {
        caption = dialog->windowTitle();
        cancelText = dialog->findChild<QPushButton *>(QStringLiteral("cmdcancel"))->text();
        // Trace: spaces, G, - and x are dropped, a b 1 2 c d 3 4 are kept, and the final f f are
        // over the limit of eight.
        QTest::keyClicks(entryField(dialog), QStringLiteral("ab G-x12cd3 4ff"));
        shownText = entryField(dialog)->text();
        clickButton(dialog, "cmdok");
    });
    EXPECT_EQ(seen, QStringList{QStringLiteral("frmeingabebox")});
    EXPECT_EQ(caption, QStringLiteral("El.Ring"));
    EXPECT_EQ(cancelText, QStringLiteral("Abbrechen"));
    EXPECT_EQ(shownText, QStringLiteral("ab12cd34")); // other characters dropped, at most eight
    EXPECT_EQ(window->EnteredChipCode, QStringLiteral("ab12cd34"));
    // Stored in the case typed, not changed to upper case.
    EXPECT_EQ(ringOf(QStringLiteral("DV-'1")).toString(), QStringLiteral("ab12cd34"));
    EXPECT_EQ(selectedRow(window->TListe), QStringLiteral("DV-'1"));
    // The selected row's third column shows the new ring at once.
    EXPECT_EQ(window->TListe->selectedItems().first()->text(2), QStringLiteral("ab12cd34"));
}

TEST_F(RingEntryTest, SevenDigitsAreNotEnoughAndCancelChangesNothing)
{
    enterMasterData();
    bool stayedOpen = false;
    QString selected;
    typeRingFor(QStringLiteral("DV-2"), [&](QDialog *dialog) {
        QTest::keyClicks(entryField(dialog), QStringLiteral("1234567"));
        clickButton(dialog, "cmdok");
        // Read while still inside the answer: OK with seven digits keeps the box open and selects
        // the text.
        stayedOpen = dialog->isVisible();
        selected = entryField(dialog)->selectedText();
        entryField(dialog)->insert(QStringLiteral("Z")); // pasted text passes the same filter
        EXPECT_EQ(entryField(dialog)->text(), QStringLiteral("1234567"));
        clickButton(dialog, "cmdcancel");
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(selected, QStringLiteral("1234567"));
    EXPECT_TRUE(window->EnteredChipCode.isEmpty());
    // Cancel leaves the stored ring untouched.
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("0000BEEF"));
}

TEST_F(RingEntryTest, ATypedCodeThatAnotherPigeonHoldsIsAskedAbout)
{
    enterMasterData();
    // The answer given to the warning about the duplicate ring.
    boxes.answers << QMessageBox::Yes;
    typeRingFor(QStringLiteral("DV-'1"), [](QDialog *dialog) {
        QTest::keyClicks(entryField(dialog), QStringLiteral("0000beef"));
        clickButton(dialog, "cmdok");
    });
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Ring 0000beef ist bereits zugeordnet!\nZuechter: Adler\nTaube: DV-2\n")));
    // After Yes the code ends up on one pigeon only: the typed one keeps it in lower case and DV-2
    // is given FFFFFFFF.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ERing = '0000BEEF'")), 1);
    EXPECT_EQ(ringOf(QStringLiteral("DV-'1")).toString(), QStringLiteral("0000beef"));
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("FFFFFFFF"));
}

TEST_F(RingEntryTest, CtrlEOpensTheBoxOnlyForASelectedVisiblePigeon)
{
    enterMasterData();
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool pigeonSelected;
        bool pigeonListShown;
        bool opens;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true, true, true},
        {Qt::ControlModifier | Qt::ShiftModifier, true, true, false},
        {Qt::ControlModifier | Qt::AltModifier, true, true, false},
        {Qt::NoModifier, true, true, false},
        {Qt::ControlModifier, false, true, false},
        {Qt::ControlModifier, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.modifiers) << c.pigeonSelected << c.pigeonListShown);
        // The key goes to the breeder list while the selection is made in the pigeon list, so
        // Ctrl+E follows the pigeon list's selection whichever list has the focus.
        focus(window->ZListe);
        selectRow(window->TListe, QStringLiteral("DV-2"));
        if (!c.pigeonSelected)
            window->TListe->clearSelection();
        // A hidden pigeon list stops the box; the list is shown again at the end of each case so
        // that the next case starts alike.
        window->TListe->setVisible(c.pigeonListShown);
        ModalWatcher watcher;
        QTest::keyClick(window->ZListe, Qt::Key_E, c.modifiers);
        // Without an answer the watcher rejects the box, so an opened box does not hold the key
        // click.
        EXPECT_EQ(watcher.seen.size(), c.opens ? 1 : 0);
        window->TListe->show();
    }
}

TEST_F(RingEntryTest, CtrlAltJInTheClockingListTurnsATrainingIntoARace)
{
    startShown();
    int conversions = 0;
    // Registers a counter under mnuTraiRace; each case reads how often its key ran it.
    window->AddMenuCommand(QStringLiteral("mnuTraiRace"), [&] { ++conversions; });
    window->ShowStartBoard();
    // The clocking list is shown first because Qt gives no focus to a hidden widget.
    window->Konstatierliste->show();
    focus(window->Konstatierliste);
    struct Case
    {
        bool training;
        Qt::KeyboardModifiers modifiers;
        int runs;
    };
    const Case cases[] = {
        {true, Qt::ControlModifier | Qt::AltModifier, 1},
        {true, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, 0},
        {true, Qt::ControlModifier, 0},
        {false, Qt::ControlModifier | Qt::AltModifier, 0},
    };
    for (const Case &c : cases) {
        conversions = 0;
        // TrainingMode is set directly, so only the mode and the modifiers vary between cases.
        window->TrainingMode = c.training;
        QTest::keyClick(window->Konstatierliste, Qt::Key_J, c.modifiers);
        EXPECT_EQ(conversions, c.runs) << c.training << " " << int(c.modifiers);
    }
}
