// The training's release-data window and the window that saves a training.
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Win1252.h"
#include "evaluation/frmSaveTraining.h"
#include "evaluation/frmtraininginfo.h"
#include "support/DialogTestKit.h"

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Settings section that holds the release window's entries. Later tests preset it to control what
// windows open with.
const QString Section = QStringLiteral("TrainingSpeed");

// Fixture for the release window. Global::MetricUnits is shared state that the cases switch, so it
// is reset to metric before and after each test.
class TrainingReleaseTest : public DialogTest
{
protected:
    void SetUp() override { Global::MetricUnits = true; }
    void TearDown() override { Global::MetricUnits = true; }

    // A loft near Kassel: 9°30'0'' E, 51°18'0'' N.
    static void storeLoft()
    {
        // Loft position as degree, minute and second strings under the Koordinaten section. The
        // distance computation measures from here.
        const char *keys[6][2] = {{"LG", "9"}, {"LM", "30"}, {"LS", "0"}, {"BG", "51"}, {"BM", "18"}, {"BS", "0"}};
        for (const auto &key : keys)
            SettingsIni().SetStringValue(QStringLiteral("Koordinaten"), QString::fromLatin1(key[0]), QString::fromLatin1(key[1]));
    }
    static void choose(const QWidget &window, bool coordinates)
    {
        // optEntfernung selects coordinates mode; optEntfernungMeter selects a typed distance.
        control<QRadioButton>(window, coordinates ? "optEntfernung" : "optEntfernungMeter")->setChecked(true);
    }
    static void enterCoordinates(const QWidget &window, const QStringList &values)
    {
        // Field names in the same order as the values. values.value(i) gives an empty string when
        // the list is shorter than six.
        const char *fields[6] = {"LGrad", "LMin", "LSec", "BGrad", "BMin", "BSec"};
        for (int i = 0; i < 6; ++i)
            enter(window, fields[i], values.value(i));
    }
};

TEST_F(TrainingReleaseTest, RefusalsAndTheDistanceHandedOver)
{
    storeLoft();
    // Each case fills the window, presses OK and states what result is expected. 1000 yards and
    // 1000,5 yards both give 915 m because the typed value is first rounded half to even to 1000.
    // "0,4" rounds to 0 and is refused. In coordinates mode the typed distance and the unit flag
    // are ignored: the last case gives the same 162258 with yards set.
    struct Case
    {
        const char *what;
        QString place;
        bool coordinates;
        QStringList fields; // the six coordinates
        QString distance;
        bool metric;
        std::optional<qint32> handedOver; // none: OK leaves the window open
        bool reported = false;
    } cases[] = {
        {"metres", "Wiesbaden", false, {}, "12345", true, 12345},
        {"yards", "Wiesbaden", false, {}, "1000", false, 915},
        {"yards rounded half to even first", "Wiesbaden", false, {}, "1000,5", false, 915},
        {"a place of blanks", "   ", false, {}, "12345", true, std::nullopt},
        {"the distance 0", "Wiesbaden", false, {}, "0", true, std::nullopt},
        {"a distance of no number", "Wiesbaden", false, {}, "zwölf", true, std::nullopt},
        {"an empty distance", "Wiesbaden", false, {}, "", true, std::nullopt},
        {"a distance rounding to 0", "Wiesbaden", false, {}, "0,4", true, std::nullopt},
        {"a negative distance", "Wiesbaden", false, {}, "-500", true, std::nullopt},
        {"every coordinate 0", "Wiesbaden", true, {"0", "0", "0", "0", "0", "0"}, "12345", true, std::nullopt},
        // "00" is not the text "0": the window computes a distance.
        {"coordinates", "Wiesbaden", true, {"8", "14", "0", "50", "5", "0"}, "0", true, 162258},
        {"coordinates with 00", "Wiesbaden", true, {"00", "0", "0", "0", "0", "0"}, "0", true, 5755669},
        {"seconds of no number", "Wiesbaden", true, {"8", "14", "x", "50", "5", "0"}, "0", true, std::nullopt},
        {"the distance 0 in coordinates mode", "Wiesbaden", true, {"8", "14", "0", "50", "5", "0"}, "0", false, 162258},
    };
    // Each case opens a fresh window, and SCOPED_TRACE names the failing case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Global::MetricUnits = c.metric;
        frmtraininginfo window;
        enter(window, "txttrainingsort", c.place);
        choose(window, c.coordinates);
        // Cases without coordinates get six "0" texts.
        enterCoordinates(window, c.fields.isEmpty() ? QStringList(6, QStringLiteral("0")) : c.fields);
        enter(window, "txtEntfernung", c.distance);
        clickOk(window);
        // A refused OK hands over no result and leaves the window open.
        ASSERT_EQ(window.result().has_value(), c.handedOver.has_value());
        if (c.handedOver)
            EXPECT_EQ(window.result()->distance, *c.handedOver);
    }
    // Refusals show no message box.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Without stored loft coordinates the distance computation fails. It produces one message box and
// no result.
TEST_F(TrainingReleaseTest, AFailedDistanceComputationIsReportedAndHandsNothingOver)
{
    // No loft coordinates stored: there is nothing to measure from.
    frmtraininginfo window;
    enter(window, "txttrainingsort", QStringLiteral("Wiesbaden"));
    choose(window, true);
    enterCoordinates(window, {"8", "14", "0", "50", "5", "0"});
    clickOk(window);
    EXPECT_FALSE(window.result());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Fehler bei der Entfernungsberechnung!")});
}

TEST_F(TrainingReleaseTest, EntriesRoundTripThroughTheSettingsFile)
{
    {
        // A fresh window starts in metre mode, with LSec "0", an empty distance and today's date.
        frmtraininginfo first;
        EXPECT_TRUE(control<QRadioButton>(first, "optEntfernungMeter")->isChecked());
        EXPECT_EQ(control<QLineEdit>(first, "LSec")->text(), QStringLiteral("0"));
        EXPECT_EQ(control<QLineEdit>(first, "txtEntfernung")->text(), QString());
        EXPECT_EQ(control<QDateEdit>(first, "Datum")->date(), QDate::currentDate());
        enter(first, "txttrainingsort", QStringLiteral(" Bad Hersfeld "));
        control<QDateEdit>(first, "Datum")->setDate(QDate(2026, 12, 9));
        control<QTimeEdit>(first, "Zeit")->setTime(QTime(10, 15, 40));
        // "-0", "12,5" and an empty minute are stored exactly as typed.
        enterCoordinates(first, {"-0", "30", "12,5", "51", "", "0"});
        enter(first, "txtEntfernung", QStringLiteral("84000"));
        clickOk(first);
        ASSERT_TRUE(first.result());
        // The release text keeps the date and hours:minutes and drops the seconds.
        EXPECT_EQ(first.result()->releaseText, QStringLiteral("09.12.2026 10:15"));
        // The place is handed over untrimmed.
        EXPECT_EQ(first.result()->place, QStringLiteral(" Bad Hersfeld "));
        EXPECT_EQ(first.result()->distance, 84000);
    }
    // The settings file is read raw and decoded from Windows-1252.
    const QString ini = Win1252::decode(db.read(QStringLiteral("Corvana.ini")));
    const QString section = ini.mid(ini.indexOf(QStringLiteral("[TrainingSpeed]")));
    // Keys are written in this order with CRLF line ends. MeterKoord=M records metre mode, and Ort
    // is quoted, which keeps its leading and trailing blanks.
    EXPECT_TRUE(section.startsWith(QStringLiteral("[TrainingSpeed]\r\nDatum=09.12.2026\r\nZeit=10:15:40\r\nLGrad=-0\r\nLMin=30\r\n"
                                                  "LSec=12,5\r\nBGrad=51\r\nBMin=\r\nBSec=0\r\ntxtEntfernung=84000\r\n"
                                                  "MeterKoord=M\r\nOrt=\" Bad Hersfeld \"\r\n")))
        << section.toStdString();

    // A cancelled window stores nothing; the next opening shows the last OK.
    {
        frmtraininginfo cancelled;
        enter(cancelled, "txttrainingsort", QStringLiteral("Fulda"));
        // Cancelling hands nothing over and writes nothing to the settings.
        click(cancelled, "cmdAbbrechen");
        EXPECT_FALSE(cancelled.result());
    }
    frmtraininginfo again;
    EXPECT_EQ(control<QLineEdit>(again, "txttrainingsort")->text(), QStringLiteral(" Bad Hersfeld "));
    EXPECT_EQ(control<QDateEdit>(again, "Datum")->date(), QDate(2026, 12, 9));
    EXPECT_EQ(control<QTimeEdit>(again, "Zeit")->time(), QTime(10, 15, 40));
    EXPECT_EQ(control<QLineEdit>(again, "LGrad")->text(), QStringLiteral("-0"));
    // The empty BMin stored by the first window reopens as "0".
    EXPECT_EQ(control<QLineEdit>(again, "BMin")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>(again, "txtEntfernung")->text(), QStringLiteral("84000"));
    EXPECT_TRUE(control<QRadioButton>(again, "optEntfernungMeter")->isChecked());

    // Only an exact "K" opens in coordinates mode.
    for (const char *mode : {"K", "k"}) {
        // A lowercase "k" opens in metre mode.
        SettingsIni().SetStringValue(Section, QStringLiteral("MeterKoord"), QString::fromLatin1(mode));
        frmtraininginfo window;
        EXPECT_EQ(control<QRadioButton>(window, "optEntfernung")->isChecked(), QByteArray(mode) == "K") << mode;
    }
}

// The place and the distance open with the last entries selected: typing replaces them, whether
// the field has the focus as the window opens or is clicked into.
TEST_F(TrainingReleaseTest, APresetEntryIsSelectedSoThatTypingReplacesIt)
{
    SettingsIni().SetStringValue(Section, QStringLiteral("Ort"), QStringLiteral("Bad Hersfeld"));
    SettingsIni().SetStringValue(Section, QStringLiteral("txtEntfernung"), QStringLiteral("84000"));
    frmtraininginfo window;
    // Showing and activating the window lets focus and mouse clicks reach its fields.
    window.show();
    QApplication::setActiveWindow(&window);
    const struct
    {
        const char *field, *typed;
        bool click;
    } cases[] = {
        {"txttrainingsort", "Fulda", false},
        {"txtEntfernung", "91000", true},
    };
    for (const auto &c : cases) {
        auto *field = control<QLineEdit>(window, c.field);
        // The place relies on having focus when the window opens; the distance is clicked into.
        if (c.click)
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() / 2, field->height() / 2));
        // Processing events delivers the focus change before it is checked.
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus()) << c.field;
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        // The text equals only the typed characters, so the preset was selected and replaced.
        EXPECT_EQ(field->text().toStdString(), c.typed) << c.field;
    }
}

// --- Saving -------------------------------------------------------------------------------------------

class SaveTrainingTest : public DialogTest
{
protected:
    // Every arrival gets the same Sec of 12345.25; only ring, name, stamp and speed vary.
    void addArrival(const char *ring, const char *name, const char *konstatiert, double speed)
    {
        db.insert(QStringLiteral("Training"), {{"TaubenNr", ring}, {"Name", name}, {"Konstatiert", konstatiert},
                                               {"Sec", 12345.25}, {"Geschwindigkeit", speed}});
    }
    // Rows saved under one STID, ordered by ring and joined with "|", so a whole saved training
    // compares as one list.
    QStringList savedRows(qint64 id)
    {
        QStringList rows;
        QSqlQuery query = db.exec(QStringLiteral("SELECT Taubennummer, Name, Konstatiert, Sec, Geschwindigkeit FROM STrainingData "
                                                 "WHERE STID=? ORDER BY Taubennummer"),
                                  {id});
        while (query.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5").arg(query.value(0).toString(), query.value(1).toString(),
                                                         query.value(2).toString(), query.value(3).toString(),
                                                         query.value(4).toString());
        return rows;
    }
    qint64 count(const char *sql) { return db.scalar(QString::fromLatin1(sql)).toLongLong(); }
};

// Existing IDs are 1, 2 and 7, so the new ID 8 is the highest plus one, not the row count plus
// one.
TEST_F(SaveTrainingTest, TheNextIdTheCopyAndTrainingKept)
{
    addArrival("DV-1", "Meier", "2026-12-09 11:00:00", 1234.5);
    addArrival("ID:DEADBEEF", "", "2026-12-09 11:00:03", 0);
    for (const int id : {1, 2, 7})
        db.insert(QStringLiteral("STraining"), {{"STrainingID", id}, {"Info", "alt"}});
    EXPECT_EQ(SaveTraining(QDateTime(QDate(2026, 12, 9), QTime(10, 15, 40)), QStringLiteral("Bad Hersfeld"), 84000), 8);
    QSqlQuery row = db.exec(QStringLiteral("SELECT Datum, AuflDate, Info, AuflEntf FROM STraining WHERE STrainingID=8"));
    ASSERT_TRUE(row.next());
    // Datum and AuflDate both store the release time.
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("2026-12-09 10:15:40"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("2026-12-09 10:15:40"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("Bad Hersfeld"));
    EXPECT_EQ(row.value(3).toInt(), 84000);
    // Every Training row is copied, including the unknown ID: ring with its empty name.
    EXPECT_EQ(savedRows(8), (QStringList{"DV-1|Meier|2026-12-09 11:00:00|12345.25|1234.5", "ID:DEADBEEF||2026-12-09 11:00:03|12345.25|0"}));
    // Saving leaves the Training rows in place.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Training"), 2);
    // Saving twice keeps the same arrivals under the next id.
    EXPECT_EQ(SaveTraining(QDateTime(QDate(2026, 12, 9), QTime(10, 15, 40)), QString(), 0), 9);
    EXPECT_EQ(savedRows(9).size(), 2);
}

// The preset place and distance are replaced by what is typed, as in the release window.
TEST_F(SaveTrainingTest, APresetEntryIsReplacedByTyping)
{
    SettingsIni().SetStringValue(Section, QStringLiteral("Ort"), QStringLiteral("Bad Hersfeld"));
    // The constructor takes the distance in metres that the entry field shows.
    frmSaveTraining window(84000);
    window.show();
    QApplication::setActiveWindow(&window);
    for (const char *name : {"txtInfo", "entfernung"}) {
        auto *field = control<QLineEdit>(window, name);
        // Both fields are clicked into before typing.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() / 2, field->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus()) << name;
        QTest::keyClicks(field, QStringLiteral("91"));
        EXPECT_EQ(field->text(), QStringLiteral("91")) << name;
    }
}

TEST_F(SaveTrainingTest, AFailedCopyLeavesNoEmptySavedTraining)
{
    addArrival("DV-1", "Meier", "2026-12-09 11:00:00", 1);
    // Both rows share ring DV-1 and so cannot both be copied.
    addArrival("DV-1", "Meier", "2026-12-09 11:05:00", 1); // a ring twice breaks the saved table's key
    frmSaveTraining window(0);
    click(window, "cmdSpeichern");
    // The failed copy reports no save, shows exactly one message, and leaves neither STraining nor
    // STrainingData with rows.
    EXPECT_FALSE(window.saved());
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM STraining"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM STrainingData"), 0);
}

TEST_F(SaveTrainingTest, TheWindowTakesTheReleaseDataAndSavesThem)
{
    addArrival("DV-1", "Meier", "2026-12-09 11:00:00", 1);
    // Release date, time, typed distance and place as the release window stores them.
    const char *stored[4][2] = {{"Datum", "09.12.2026"}, {"Zeit", "10:15:40"}, {"txtEntfernung", "1000"}, {"Ort", "Bad Hersfeld"}};
    for (const auto &key : stored)
        SettingsIni().SetStringValue(Section, QString::fromLatin1(key[0]), QString::fromLatin1(key[1]));
    {
        // The distance is the training's in metres (1000 yards typed: 915 m), not the typed yards.
        frmSaveTraining window(915);
        // The field shows the constructor's 915, not the stored 1000.
        EXPECT_EQ(control<QLineEdit>(window, "entfernung")->text(), QStringLiteral("915"));
        EXPECT_EQ(control<QLineEdit>(window, "txtInfo")->text(), QStringLiteral("Bad Hersfeld"));
        EXPECT_EQ(control<QTimeEdit>(window, "Zeit")->time(), QTime(10, 15, 40));
        // Only the label's start is checked.
        EXPECT_TRUE(control<QLabel>(window, "lblDatum")->text().startsWith(QStringLiteral("Datum:     ")));
        click(window, "cmdSpeichern");
        EXPECT_TRUE(window.saved());
    }
    // ID 1 is used because the table was empty.
    QSqlQuery row = db.exec(QStringLiteral("SELECT Datum, AuflDate, Info, AuflEntf FROM STraining WHERE STrainingID=1"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("2026-12-09 10:15:40"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("2026-12-09 10:15:40"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("Bad Hersfeld"));
    EXPECT_EQ(row.value(3).toInt(), 915);

    // An empty description takes the saved date and time; a changed date sets the time picker
    // to that date's time of day (midnight for a date from the settings).
    frmSaveTraining window(0);
    enter(window, "txtInfo", QString());
    enter(window, "entfernung", QString());
    control<QDateTimeEdit>(window, "Datum")->setDate(QDate(2026, 12, 10));
    // The date comes from the settings without a time, so the picker shows midnight.
    EXPECT_EQ(control<QTimeEdit>(window, "Zeit")->time(), QTime(0, 0));
    click(window, "cmdSpeichern");
    // The second save gets ID 2 and takes 10.12.2026 from the changed date.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Info FROM STraining WHERE STrainingID=2")).toString(), QStringLiteral("10.12.2026"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AuflEntf FROM STraining WHERE STrainingID=2")).toInt(), 0);
}

TEST_F(SaveTrainingTest, EnterStoresTheShownReleaseTimeFromEveryField)
{
    addArrival("DV-1", "Meier", "2026-12-09 11:00:00", 1);
    SettingsIni().SetStringValue(Section, QStringLiteral("Datum"), QStringLiteral("09.12.2026"));
    SettingsIni().SetStringValue(Section, QStringLiteral("Zeit"), QStringLiteral("10:15:40"));
    qint64 id = 0;
    // Return in each of the four fields saves once. A new window each time gives IDs 1 to 4.
    for (const char *field : {"Datum", "Zeit", "txtInfo", "entfernung"}) {
        SCOPED_TRACE(field);
        frmSaveTraining window(0);
        window.show();
        QWidget *focus = control<QWidget>(window, field);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_TRUE(window.saved());
        // Saving keeps the time picker at the stored release time.
        EXPECT_EQ(control<QTimeEdit>(window, "Zeit")->time(), QTime(10, 15, 40));
        QSqlQuery row = db.exec(QStringLiteral("SELECT Datum, AuflDate FROM STraining WHERE STrainingID=?"), {++id});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toString(), QStringLiteral("2026-12-09 10:15:40"));
        EXPECT_EQ(row.value(1).toString(), QStringLiteral("2026-12-09 10:15:40"));
    }
}

} // namespace
