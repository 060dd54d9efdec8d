// "Zuordnen" and "RingLoeschen": the ring read at the antenna given to the selected pigeon, and
// a chip ring taken away.
#include "RecordCommandsTestKit.h"

#include <QLabel>

namespace {
// Short names for the answers queued into boxes.answers for the confirmation boxes that the
// commands raise.
const auto Yes = QMessageBox::Yes;
const auto No = QMessageBox::No;
} // namespace

// Shared data for the ring tests. DV-'1 holds FFFFFFFF, which the tests treat as "no ring". DV-2
// holds 0000BEEF. IRL-9 holds a lower-case code and belongs to the second breeder.
class RingCommandsTest : public RecordCommandsTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, and the rows below are inserted through its helpers.
        RecordCommandsTest::SetUp();
        adler = insertBreeder(QStringLiteral("Adler"));
        obrien = insertBreeder(QStringLiteral("O'Brien"));
        // The apostrophes in DV-'1 and O'Brien check that numbers and names pass through the
        // queries and the message texts unchanged.
        insertPigeon(QStringLiteral("DV-'1"), adler, {{QStringLiteral("ERing"), QStringLiteral("FFFFFFFF")}});
        insertPigeon(QStringLiteral("DV-2"), adler, {{QStringLiteral("ERing"), QStringLiteral("0000BEEF")}});
        insertPigeon(QStringLiteral("IRL-9"), obrien, {{QStringLiteral("ERing"), QStringLiteral("a1b2c3d4")}});
    }

    // The ring read at the antenna, waiting in ERing, and the pigeon that is to get it.
    void readRingFor(const QString &code, const QString &nummer)
    {
        window->ERing->setText(code);
        // Focus goes to TListe before the row is selected, because the commands act on the focused
        // list.
        focus(window->TListe);
        selectRow(window->TListe, nummer);
    }

    // The exact text of the question shown when the ring already belongs to another pigeon. An
    // empty breeder gives an empty "Zuechter:" line, which is the case when the breeder row has
    // been deleted.
    QString assignQuestion(const QString &code, const QString &breeder, const QString &nummer) const
    {
        return QStringLiteral("Ring %1 ist bereits zugeordnet!\nZuechter: %2\nTaube: %3\n"
                              "Wollen Sie, dass der Ring neu zugeordnet wird?")
            .arg(code, breeder, nummer);
    }

    // IDs returned by insertBreeder, kept so that a test can delete a breeder by ID.
    qint64 adler = 0;
    qint64 obrien = 0;
};

// 12345678 is held by no pigeon, so no box appears. Only DV-'1 changes, ERing is emptied once the
// ring is used, and column 2 of the still-selected row shows the new ring.
TEST_F(RingCommandsTest, AFreeRingGoesToTheSelectedPigeon)
{
    enterMasterData();
    readRingFor(QStringLiteral("12345678"), QStringLiteral("DV-'1"));
    toolbar("Zuordnen");
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(ringOf(QStringLiteral("DV-'1")).toString(), QStringLiteral("12345678"));
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("0000BEEF"));
    EXPECT_TRUE(window->ERing->text().isEmpty());
    EXPECT_EQ(selectedRow(window->TListe), QStringLiteral("DV-'1"));
    EXPECT_EQ(window->TListe->selectedItems().first()->text(2), QStringLiteral("12345678"));
}

// Two cases must do nothing: keypad plus with an empty ERing, and Zuordnen with a ring but no
// selected row. No box appears, no row gets the code, and ERing keeps its text.
TEST_F(RingCommandsTest, NothingHappensWithoutARingOrAPigeon)
{
    enterMasterData();
    readRingFor(QString(), QStringLiteral("DV-'1"));
    QTest::keyClick(window->TListe, Qt::Key_Plus, Qt::KeypadModifier);
    window->ERing->setText(QStringLiteral("12345678"));
    window->TListe->clearSelection();
    toolbar("Zuordnen");
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ERing = '12345678'")), 0);
    EXPECT_EQ(window->ERing->text(), QStringLiteral("12345678"));
}

// The read code is matched without regard to case, so A1B2C3D4 finds IRL-9. After No, nothing is
// written and ERing still holds the code for a second try. After Yes, the former holder drops to
// FFFFFFFF and DV-'1 stores the code as read.
TEST_F(RingCommandsTest, ARingThatAnotherPigeonHoldsMovesOnlyWhenTheOperatorSaysYes)
{
    enterMasterData();
    // The stored code is in lower case; the antenna reads upper case.
    readRingFor(QStringLiteral("A1B2C3D4"), QStringLiteral("DV-'1"));
    boxes.answers << No;
    toolbar("Zuordnen");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, assignQuestion(QStringLiteral("A1B2C3D4"), QStringLiteral("O'Brien"), QStringLiteral("IRL-9")));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    // The default button is Yes even though the box carries a warning icon.
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(ringOf(QStringLiteral("IRL-9")).toString(), QStringLiteral("a1b2c3d4"));
    EXPECT_EQ(ringOf(QStringLiteral("DV-'1")).toString(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(window->ERing->text(), QStringLiteral("A1B2C3D4"));

    boxes.answers << Yes;
    toolbar("Zuordnen");
    EXPECT_EQ(ringOf(QStringLiteral("IRL-9")).toString(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(ringOf(QStringLiteral("DV-'1")).toString(), QStringLiteral("A1B2C3D4"));
    EXPECT_TRUE(window->ERing->text().isEmpty());
    EXPECT_EQ(selectedRow(window->TListe), QStringLiteral("DV-'1"));
}

// The breeder row is deleted before the window loads. The question is still asked, with an empty
// breeder line, and afterwards exactly one row holds the upper-case code.
TEST_F(RingCommandsTest, APigeonWhoseBreederWasDeletedGivesItsRingUpToo)
{
    db.exec(QStringLiteral("DELETE FROM Zuechter WHERE ID = ?"), {obrien});
    enterMasterData();
    readRingFor(QStringLiteral("A1B2C3D4"), QStringLiteral("DV-2"));
    boxes.answers << Yes;
    toolbar("Zuordnen");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, assignQuestion(QStringLiteral("A1B2C3D4"), QString(), QStringLiteral("IRL-9")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ERing = 'A1B2C3D4'")), 1);
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("A1B2C3D4"));
}

// The code matches DV-2's own ring apart from case. The result is an information box and no write,
// and ERing keeps the lower-case text.
TEST_F(RingCommandsTest, ThePigeonThatHoldsTheRingIsToldSo)
{
    enterMasterData();
    readRingFor(QStringLiteral("0000beef"), QStringLiteral("DV-2"));
    toolbar("Zuordnen");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Die Taube hat bereits diesen Ring."));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Information);
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("0000BEEF"));
    EXPECT_EQ(window->ERing->text(), QStringLiteral("0000beef"));
}

// The trigger lets an ERing update through only when the new value is FFFFFFFF. Clearing IRL-9
// would pass, but giving DV-'1 the code aborts. IRL-9 still holding a1b2c3d4 afterwards shows that
// both updates are undone together.
TEST_F(RingCommandsTest, AMoveThatFailsHalfWayChangesNothing)
{
    enterMasterData();
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF ERing ON Tauben WHEN NEW.ERing <> 'FFFFFFFF' "
                           "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    readRingFor(QStringLiteral("A1B2C3D4"), QStringLiteral("DV-'1"));
    boxes.answers << Yes;
    toolbar("Zuordnen");
    // Box 0 is the question; box 1 reports the refused update.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Laufzeitfehler 19\n")));
    EXPECT_EQ(ringOf(QStringLiteral("IRL-9")).toString(), QStringLiteral("a1b2c3d4"));
    EXPECT_EQ(ringOf(QStringLiteral("DV-'1")).toString(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(window->ERing->text(), QStringLiteral("A1B2C3D4"));
}

// Keypad minus on a pigeon that shows FFFFFFFF asks nothing. On DV-2 it asks Ok/Cancel, and Cancel
// keeps the ring. Ok through the toolbar entry sets FFFFFFFF, refreshes column 2 and keeps the
// selection, while the waiting ring in ERing stays untouched.
TEST_F(RingCommandsTest, RemovingARingAsksFirstAndKeepsTheWaitingRing)
{
    enterMasterData();
    window->ERing->setText(QStringLiteral("99999999"));
    focus(window->TListe);

    selectRow(window->TListe, QStringLiteral("DV-'1")); // holds no ring
    QTest::keyClick(window->TListe, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(boxes.shown.isEmpty());

    selectRow(window->TListe, QStringLiteral("DV-2"));
    boxes.answers << QMessageBox::Cancel;
    QTest::keyClick(window->TListe, Qt::Key_Minus, Qt::KeypadModifier);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Do you want to delete the electronic ring?"));
    EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::Ok);
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("0000BEEF"));

    boxes.answers << QMessageBox::Ok;
    toolbar("RingLoeschen");
    EXPECT_EQ(ringOf(QStringLiteral("DV-2")).toString(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(ringOf(QStringLiteral("IRL-9")).toString(), QStringLiteral("a1b2c3d4"));
    EXPECT_EQ(selectedRow(window->TListe), QStringLiteral("DV-2"));
    EXPECT_EQ(window->TListe->selectedItems().first()->text(2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(window->ERing->text(), QStringLiteral("99999999"));
}
