/*
 * Checks the online report window. It lists flights from Reiseplan and trainings from STraining,
 * and restores ticks and texts from the OnlineBericht and Preistauben settings. Clicking a
 * list-mode option writes that mode back to the settings. Sending ranks the ticked flights through
 * SendSteps, writes zepdump.sql and stores the selection. The name and other texts are stored only
 * by Command1. SendSteps lets a test replace ranking and upload with its own functions.
 */
#include "publishing/frmonlinebericht.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Texts of the list's items in order, or only the checked ones when tickedOnly is set.
QStringList Items(const QListWidget *list, bool tickedOnly = false)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

class frmonlineberichtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Flights with IDs 3 to 5, so the stored ID lists can name them directly.
        for (int id : {3, 4, 5})
            db.insert("Reiseplan", {{"ID", id}, {"Ort", QStringLiteral("Ort %1").arg(id)}, {"Auflass", "2024-05-04 07:00:00"}});
        db.insert("STraining", {{"STrainingID", 7}, {"Info", "Übung"}});
    }
    void set(const char *key, const char *value, const char *section = "OnlineBericht")
    {
        SettingsIni().SetStringValue(section, key, value);
    }
    QString get(const char *key, const char *section = "OnlineBericht")
    {
        // "<missing>" tells an absent key apart from one stored as empty.
        return SettingsIni().GetStringValue(section, key, "<missing>");
    }

    TestDatabase db;
};

} // namespace

TEST_F(frmonlineberichtTest, FreshInstallationOpensEmptyWithPrizesByTime)
{
    frmonlinebericht window;
    EXPECT_EQ(window.windowTitle(), "Corvana Online Bericht");
    EXPECT_EQ(window.Frame1->title(), "Aspunkte / Preise");
    EXPECT_EQ(window.txtZEPname->text(), "");
    EXPECT_EQ(Items(window.lstReise), QStringList({"Ort 3", "Ort 4", "Ort 5"}));
    EXPECT_EQ(Items(window.lstTraining), QStringList{"Übung"});
    EXPECT_TRUE(Items(window.lstReise, true).isEmpty());
    EXPECT_EQ(window.lstonlineaspunkte->count(), 0);
    for (const QCheckBox *box : {window.chkZuechter, window.chktaubenanzahl, window.chkReiseplandt, window.chkTrainingdt})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // Option 2 is prizes by time. Opening the window stores Aspunktliste False and PreiseZeit True
    // to match it.
    EXPECT_TRUE(window.optaspunktlist[2]->isChecked());
    EXPECT_EQ(get("Aspunktliste", "Preistauben"), "False");
    EXPECT_EQ(get("PreiseZeit", "Preistauben"), "True");
    EXPECT_TRUE(window.chkAlteFluege->isChecked());
    EXPECT_TRUE(window.chkAlteFluege->isHidden() && window.chkGruppe->isHidden() && window.frmGruppe->isHidden());

    window.resize(760, 560);
    window.show();
    QTest::qWait(50);
    // The screenshot goes into the build folder for a look by eye. Only a successful save is
    // asserted.
    const QString shot = QDir(QStringLiteral(CORVANA_BINARY_DIR)).filePath("frmonlinebericht.png");
    EXPECT_TRUE(window.grab().save(shot));
}

TEST_F(frmonlineberichtTest, StoredSelectionIsRestored)
{
    set("Name", "RV Nord");
    set("Taubenausgabe", "1");
    set("ZTSenden", "1");
    set("AuswahlReise", "3;5");
    set("AuswahlAsFluege", "5");
    set("AuswahlTraining", "99");
    set("GruppenListe", "1");
    set("GruppenListe_MaxT", "4");
    set("Aspunktliste", "True", "Preistauben");
    frmonlinebericht window;
    EXPECT_EQ(window.txtZEPname->text(), "RV Nord");
    EXPECT_TRUE(window.chktaubenanzahl->isChecked());
    EXPECT_TRUE(window.chkZuechter->isChecked());
    EXPECT_TRUE(window.chkReiseplandt->isChecked());
    // AuswahlReise "3;5" holds semicolon-separated flight IDs.
    EXPECT_EQ(Items(window.lstReise, true), QStringList({"Ort 3", "Ort 5"}));
    // The ace-point list offers only the ticked flights, and it ticks the one named in
    // AuswahlAsFluege.
    EXPECT_EQ(Items(window.lstonlineaspunkte), QStringList({"Ort 3", "Ort 5"}));
    EXPECT_EQ(Items(window.lstonlineaspunkte, true), QStringList{"Ort 5"});
    EXPECT_TRUE(window.chkTrainingdt->isChecked()) << "an id list naming no training still ticks the box";
    EXPECT_TRUE(Items(window.lstTraining, true).isEmpty());
    EXPECT_TRUE(window.chkGruppe->isChecked());
    EXPECT_TRUE(window.frmGruppe->isEnabled());
    EXPECT_EQ(window.txtGruppeTauben->text(), "4");
    EXPECT_TRUE(window.optaspunktlist[0]->isChecked());

    // Any change of the flight ticks clears the ace-point ticks.
    window.lstReise->item(1)->setCheckState(Qt::Checked);
    // Ticking Ort 4 rebuilds the ace-point list from all three ticked flights.
    EXPECT_EQ(Items(window.lstonlineaspunkte), QStringList({"Ort 3", "Ort 4", "Ort 5"}));
    EXPECT_TRUE(Items(window.lstonlineaspunkte, true).isEmpty());
}

TEST_F(frmonlineberichtTest, ListModeAndOldRacesFollowTheirStoredForms)
{
    struct Case
    {
        const char *aceList, *prizesByTime, *oldRaces;
        int mode;
        bool oldRacesTicked;
    };
    // Aspunktliste "true" with an empty PreiseZeit gives mode 2. True/True gives 0. False/False
    // gives 1. Of the OldRaces values, "1" and "x" tick the box, while "0" and "2" do not.
    const Case cases[] = {
        {"False", "False", "0", 1, false},
        {"False", "True", "1", 2, true},
        {"true", "", "x", 2, true},
        {"True", "True", "2", 0, false},
    };
    for (const Case &c : cases) {
        set("Aspunktliste", c.aceList, "Preistauben");
        set("PreiseZeit", c.prizesByTime, "Preistauben");
        set("OldRaces", c.oldRaces);
        frmonlinebericht window;
        EXPECT_TRUE(window.optaspunktlist[c.mode]->isChecked()) << c.aceList << "/" << c.prizesByTime;
        EXPECT_EQ(window.chkAlteFluege->isChecked(), c.oldRacesTicked) << c.oldRaces;
    }
    frmonlinebericht window;
    // Clicking an option stores its mode right away. Option 1 stores both keys as False.
    window.optaspunktlist[1]->click();
    EXPECT_EQ(get("Aspunktliste", "Preistauben"), "False");
    EXPECT_EQ(get("PreiseZeit", "Preistauben"), "False");
    window.optaspunktlist[0]->click();
    EXPECT_EQ(get("Aspunktliste", "Preistauben"), "True");
}

TEST_F(frmonlineberichtTest, SaveKeepsTheFiveKeysAndSendingCarriesWhatIsShown)
{
    set("Name", "Alt");
    frmonlinebericht window;
    window.chkGruppe->setChecked(true);
    // The group size field accepts digits only, and at most one: "78" leaves "7".
    QTest::keyClicks(window.txtGruppeTauben, "a");
    EXPECT_EQ(window.txtGruppeTauben->text(), "");
    QTest::keyClicks(window.txtGruppeTauben, "78");
    EXPECT_EQ(window.txtGruppeTauben->text(), "7");

    window.txtZEPname->setText("Neu 'Nord'");
    window.chkReiseplandt->setChecked(true);
    window.lstReise->item(0)->setCheckState(Qt::Checked);
    QList<qint32> ranked;
    // Ranking is recorded instead of run. The upload fails, so the window shows one message and
    // turns the send button back on.
    window.SendSteps.rankFlight = [&](qint32 id) { ranked << id; };
    window.SendSteps.secureUpload = [] { return false; };
    MsgBoxRecorder boxes;
    window.cmdsend->click();
    EXPECT_EQ(ranked, QList<qint32>{3});
    EXPECT_TRUE(window.cmdsend->isEnabled());
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(get("Name"), "Alt") << "sending does not save the texts";
    EXPECT_EQ(get("AuswahlReise"), "3");
    EXPECT_EQ(get("GruppenListe_MaxT"), "7");
    // The dump lands in the database folder with the name's quote doubled. With no report user it
    // is named plain zepdump.sql.
    EXPECT_TRUE(db.read("zepdump.sql").contains("'Neu ''Nord'''"));

    window.chktaubenanzahl->setChecked(true);
    // Only Command1 stores the name and the pigeon-count tick.
    window.Command1->click();
    EXPECT_EQ(get("Name"), "Neu 'Nord'");
    EXPECT_EQ(get("Taubenausgabe"), "1");
}
