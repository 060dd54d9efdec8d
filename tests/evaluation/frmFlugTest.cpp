/*
 * Tests the flight dialog in its three modes: a new flight, editing the flight selected in main,
 * and the loft coordinates when main.coordinatesChecked is set. The fixture writes the loft into
 * the Koordinaten section, inserts flights directly and reads rows back. The tests enter place,
 * release date and time, six coordinate fields or a typed distance, and press OK. They check the
 * stored coordinates, the CalcDistance distance and the end time derived from the lowest speed.
 * They also check the field checks on leaving a field, error reports and how flights are
 * recomputed after the loft moves.
 */
#include "data/CalcDistance.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/frmFlug.h"
#include "support/DialogTestKit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

const QString Coordinates = QStringLiteral("Koordinaten");

class frmFlugTest : public DialogTest
{
protected:
    // Each test starts in metric units; tests that switch units set them again for each case.
    void SetUp() override { Global::MetricUnits = true; }

    // Writes degrees, minutes and seconds of longitude (L) and latitude (B) as text, in the same
    // form the loft dialog stores, e.g. "30,5" seconds with a decimal comma.
    void setLoft(const char *lg, const char *lm, const char *ls, const char *bg, const char *bm, const char *bs)
    {
        const char *keys[6][2] = {{"LG", lg}, {"LM", lm}, {"LS", ls}, {"BG", bg}, {"BM", bm}, {"BS", bs}};
        for (const auto &key : keys)
            SettingsIni().SetStringValue(Coordinates, QString::fromLatin1(key[0]), QString::fromLatin1(key[1]));
    }
    QString loftKey(const char *key) { return SettingsIni().GetStringValue(Coordinates, QString::fromLatin1(key), QString()); }
    // Fails the test but still returns an empty record when the ID has no row.
    QSqlRecord flight(qint64 id)
    {
        QSqlQuery row = db.exec(QStringLiteral("SELECT * FROM Reiseplan WHERE ID = ?"), {id});
        EXPECT_TRUE(row.next()) << id;
        return row.record();
    }
    qint64 lastFlight() { return db.scalar(QStringLiteral("SELECT MAX(ID) FROM Reiseplan")).toLongLong(); }
    // Stores decimal degrees plus the whole degrees floored from them, leaves minutes and seconds
    // empty, and sets a 06:00 release on 2024-05-01.
    qint64 addFlight(double laenge, double breite, int entfernung)
    {
        return db.insert(QStringLiteral("Reiseplan"), {{"Ort", "X"}, {"Laenge", laenge}, {"Breite", breite},
                                                      {"LGrad", qFloor(laenge)}, {"BGrad", qFloor(breite)},
                                                      {"Entfernung", entfernung}, {"Auflass", "2024-05-01 06:00:00"}});
    }
};

void enterCoordinates(const QWidget &dialog, const QStringList &values)
{
    const char *fields[6] = {"LGrad", "LMin", "LSec", "BGrad", "BMin", "BSec"};
    for (int i = 0; i < 6; ++i)
        enter(dialog, fields[i], values[i]);
}

// A field with a missing entry is marked by red window text.
bool isRed(const QWidget *control) { return control->palette().color(QPalette::WindowText) == Qt::red; }

void fillRelease(const QWidget &dialog, const char *place, QTime time)
{
    enter(dialog, "Ort", QString::fromUtf8(place));
    control<QDateEdit>(dialog, "Datum")->setDate(QDate(2024, 5, 1));
    control<QTimeEdit>(dialog, "Zeit")->setTime(time);
}

} // namespace

TEST_F(frmFlugTest, NewFlightGetsItsDistanceFromLoftAndReleasePoint)
{
    setLoft("9", "0", "0", "51", "0", "0");
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neuer Flug"));
    EXPECT_EQ(control<QDateEdit>(dialog, "Datum")->date(), QDate::currentDate());
    EXPECT_TRUE(control<QRadioButton>(dialog, "optEntfernung")->isChecked());
    EXPECT_FALSE(control<QLineEdit>(dialog, "txtEntfernung")->isEnabled());
    fillRelease(dialog, "Köln's Ring", QTime(6, 0));
    enterCoordinates(dialog, {"9", "30", "0", "52", "0", "30,5"});
    enter(dialog, "LowestSpeed", QStringLiteral("1000"));
    clickOk(dialog);

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const qint64 id = lastFlight();
    const QSqlRecord row = flight(id);
    // 52° 0' 30,5" becomes 52 + 30.5/3600 decimal degrees; the typed comma is read as a decimal
    // separator.
    const double breite = 52 + 30.5 / 3600;
    // The distance runs from the loft at 9°E 51°N to the release point.
    const qint32 distance = CalcDistance(9, 51, 9.5, breite);
    // The place with an umlaut and an apostrophe comes back exactly as typed.
    EXPECT_EQ(row.value("Ort").toString(), QStringLiteral("Köln's Ring"));
    EXPECT_EQ(row.value("Auflass").toString(), QStringLiteral("2024-05-01 06:00:00"));
    EXPECT_DOUBLE_EQ(row.value("Laenge").toDouble(), 9.5);
    EXPECT_DOUBLE_EQ(row.value("Breite").toDouble(), breite);
    EXPECT_DOUBLE_EQ(row.value("LMin").toDouble(), 30);
    EXPECT_DOUBLE_EQ(row.value("BSec").toDouble(), 30.5);
    EXPECT_EQ(row.value("Entfernung").toInt(), distance);
    EXPECT_DOUBLE_EQ(row.value("MinSpeed").toDouble(), 1000);
    // End time = release + distance / MinSpeed minutes; at 1000 m per minute each km takes 60 s.
    // The date part 1899-12-30 stands for a time-only value.
    const QTime end = QTime(6, 0).addSecs(std::llround(distance / 1000.0 * 60));
    EXPECT_EQ(row.value("Endzeit").toString(), QStringLiteral("1899-12-30 ") + end.toString(QStringLiteral("HH:mm:ss")));
    // Saving a new flight makes main reload the race plan with -1.
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("Reiseplan_laden(-1)")});
}

TEST_F(frmFlugTest, TypedDistanceInMetresOrYards)
{
    setLoft("9", "0", "0", "51", "0", "0");
    // Worked end times at 1000 m per minute: 12345 m is 740.7 s, rounded to 741 s, so 06:12:21;
    // 915 m gives 54.9 s, so 06:00:55; 300000 m gives 5 h, so 11:00:00. Yards are stored as metres
    // and shown back in yards with a thousands dot, and a distance of 0 shows as an empty field.
    const struct
    {
        bool metric;
        const char *typed;
        int stored;
        const char *shown;
        const char *endTime;
    } cases[] = {
        {true, "12345", 12345, "12.345", "06:12:21"},
        {false, "1000", 915, "1.000", "06:00:55"}, // 1000 x 0.9149 = 914.9
        {true, "300000", 300000, "300.000", "11:00:00"},
        {true, "0", 0, "", "06:00:00"},
    };
    for (const auto &c : cases) {
        messages.shown.clear();
        Global::MetricUnits = c.metric;
        Global::IsNewRecord = true;
        frmFlug dialog(main);
        EXPECT_EQ(control<QRadioButton>(dialog, "optEntfernungMeter")->text(),
                  c.metric ? QStringLiteral("Entfernung (m)") : QStringLiteral("Entfernung (yds)"));
        fillRelease(dialog, "Ort", QTime(6, 0));
        enterCoordinates(dialog, {"8", "0", "0", "50", "0", "0"}); // typed in, then the typed distance chosen
        // Choosing the typed distance disables the coordinate fields, and the coordinates typed
        // before are stored as 0 in all eight columns.
        control<QRadioButton>(dialog, "optEntfernungMeter")->click();
        EXPECT_FALSE(control<QLineEdit>(dialog, "LGrad")->isEnabled());
        enter(dialog, "txtEntfernung", QString::fromLatin1(c.typed));
        enter(dialog, "LowestSpeed", QStringLiteral("1000"));
        clickOk(dialog);
        EXPECT_TRUE(messages.shown.isEmpty()) << c.typed;

        const qint64 id = lastFlight();
        const QSqlRecord row = flight(id);
        EXPECT_EQ(row.value("Entfernung").toInt(), c.stored) << c.typed;
        EXPECT_EQ(row.value("Endzeit").toString(), QStringLiteral("1899-12-30 ") + QString::fromLatin1(c.endTime)) << c.typed;
        for (const char *column : {"Laenge", "Breite", "LGrad", "LMin", "LSec", "BGrad", "BMin", "BSec"})
            EXPECT_EQ(row.value(column).toDouble(), 0) << column;

        // Reopening the stored flight for editing starts in typed-distance mode, with the
        // coordinate fields disabled.
        main.selectedFlight = qint32(id);
        Global::IsNewRecord = false;
        frmFlug edit(main);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Flugdaten aendern"));
        EXPECT_TRUE(control<QRadioButton>(edit, "optEntfernungMeter")->isChecked());
        EXPECT_EQ(control<QLineEdit>(edit, "txtEntfernung")->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_TRUE(control<QLineEdit>(edit, "txtEntfernung")->isEnabled());
        EXPECT_FALSE(control<QLineEdit>(edit, "BSec")->isEnabled());
    }
}

TEST_F(frmFlugTest, MissingEntriesKeepTheDialogOpen)
{
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    dialog.show();
    fillRelease(dialog, "Ort", QTime(6, 0));
    clickOk(dialog); // all coordinates 0
    EXPECT_TRUE(isRed(control<QLabel>(dialog, "Label_3")));
    EXPECT_TRUE(isRed(control<QLabel>(dialog, "Label_4")));

    // Switching to a typed distance takes the mark off the coordinate label; an empty distance
    // then marks the radio button itself.
    control<QRadioButton>(dialog, "optEntfernungMeter")->click();
    EXPECT_FALSE(isRed(control<QLabel>(dialog, "Label_3")));
    enter(dialog, "txtEntfernung", QString());
    clickOk(dialog);
    EXPECT_TRUE(isRed(control<QRadioButton>(dialog, "optEntfernungMeter")));

    enter(dialog, "txtEntfernung", QStringLiteral("500"));
    enter(dialog, "Ort", QString());
    clickOk(dialog);
    // The missing place is reported once the distance is present, and nothing is stored.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Eingabe des Ortes ist erforderlich!")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Reiseplan")).toInt(), 0);
}

TEST_F(frmFlugTest, CoordinateFieldsAreCheckedWhenLeft)
{
    // The degrees value is entered first into the matching degree field; an empty one keeps the
    // previous value. At 180 degrees no latitude minute or second above 0 passes, 60 is out of
    // range for minutes and seconds, and an empty second is refused. An empty degree becomes 0,
    // while "-0" keeps its sign.
    const struct
    {
        const char *field;
        const char *degrees; // of the same coordinate
        const char *typed;
        const char *result;  // nullptr: refused
    } cases[] = {
        {"LSec", "9", "345", "20,7"}, {"LSec", "9", "59", "59"},   {"LSec", "9", "60", nullptr},
        {"BSec", "9", "12,5", "12,5"}, {"BSec", "180", "1", nullptr}, {"LSec", "9", "", nullptr},
        {"BMin", "180", "1", nullptr}, {"BMin", "9", "60", nullptr}, {"LMin", "9", "07", "7"},
        {"BGrad", "", "181", nullptr}, {"LGrad", "", "-180", "-180"}, {"LGrad", "", "-0", "-0"},
        {"LGrad", "", "", "0"},
    };
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    dialog.show();
    // Focus changes only trigger the leave check in an active window.
    QApplication::setActiveWindow(&dialog);
    auto *elsewhere = control<QLineEdit>(dialog, "Ort");
    for (const auto &c : cases) {
        messages.shown.clear();
        auto *field = control<QLineEdit>(dialog, c.field);
        const bool longitude = c.field[0] == 'L';
        if (*c.degrees)
            enter(dialog, longitude ? "LGrad" : "BGrad", QString::fromLatin1(c.degrees));
        field->setFocus();
        field->setText(QString::fromLatin1(c.typed));
        // Leaving the field triggers its check, and processEvents delivers the focus events.
        elsewhere->setFocus();
        QApplication::processEvents();
        if (c.result) {
            EXPECT_TRUE(messages.shown.isEmpty()) << c.field << " " << c.typed;
            EXPECT_EQ(field->text(), QString::fromLatin1(c.result)) << c.field << " " << c.typed;
        } else {
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Wert ist nicht korrekt!")}) << c.field << " " << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), field) << c.field << " " << c.typed;
            // Resets the refused field so the next case can move focus away.
            field->setText(QStringLiteral("0"));
        }
    }
}

TEST_F(frmFlugTest, OkDoesNotSaveAFieldThatIsRefused)
{
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    fillRelease(dialog, "Ort", QTime(6, 0));
    enterCoordinates(dialog, {"9", "0", "0", "51", "0", "0"});
    auto *seconds = control<QLineEdit>(dialog, "LSec");
    seconds->setFocus();
    // The field still has focus when OK is clicked, so its check runs first and refuses 75
    // seconds.
    seconds->setText(QStringLiteral("75"));
    clickOk(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Wert ist nicht korrekt!")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Reiseplan")).toInt(), 0);
}

TEST_F(frmFlugTest, ReleasePointsWithinOneDegreeWestOrSouthKeepTheirSign)
{
    setLoft("9", "0", "0", "51", "0", "0");
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    fillRelease(dialog, "Bordeaux", QTime(7, 0));
    // -0° 34' is stored as -(34/60) ≈ -0.5667; the sign is kept although the degrees are zero.
    enterCoordinates(dialog, {"-0", "34", "0", "44", "50", "0"});
    clickOk(dialog);
    const qint64 id = lastFlight();
    const double laenge = -(34 / 60.0);
    EXPECT_DOUBLE_EQ(flight(id).value("Laenge").toDouble(), laenge);
    EXPECT_EQ(flight(id).value("Entfernung").toInt(), CalcDistance(9, 51, laenge, 44 + 50 / 60.0));

    main.selectedFlight = qint32(id);
    Global::IsNewRecord = false;
    frmFlug edit(main);
    // Editing shows "-0" again, and saving without a change keeps the negative longitude.
    EXPECT_EQ(control<QLineEdit>(edit, "LGrad")->text(), QStringLiteral("-0"));
    clickOk(edit);
    EXPECT_DOUBLE_EQ(flight(id).value("Laenge").toDouble(), laenge);
}

TEST_F(frmFlugTest, LoftCoordinatesRecomputeOnlyFlightsWithAReleasePoint)
{
    // One flight with a release point and MinSpeed 1000, and one with a typed distance and zero
    // coordinates.
    const qint64 computed = addFlight(4.35, 50.85, 1);
    db.exec(QStringLiteral("UPDATE Reiseplan SET MinSpeed = 1000 WHERE ID = ?"), {computed});
    const qint64 typed = addFlight(0, 0, 12345);
    // coordinatesChecked switches each dialog built below to the loft coordinates.
    main.coordinatesChecked = true;
    main.racePlanVisible = true;
    main.selectedFlight = qint32(typed);

    frmFlug empty(main);
    clickOk(empty); // all zero: nothing is stored
    EXPECT_TRUE(isRed(control<QLabel>(empty, "Label_3")));
    EXPECT_TRUE(loftKey("LG").isEmpty());

    frmFlug dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Heimatkoordinaten"));
    EXPECT_TRUE(control<QWidget>(dialog, "Frame_0")->isHidden());
    EXPECT_TRUE(control<QWidget>(dialog, "txtEntfernung")->isHidden());
    enterCoordinates(dialog, {"9", "30", "0", "51", "42", "30,5"});
    clickOk(dialog);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The loft keys hold the fields' text, so "30,5" keeps its comma.
    EXPECT_EQ(loftKey("LG"), QStringLiteral("9"));
    EXPECT_EQ(loftKey("LM"), QStringLiteral("30"));
    EXPECT_EQ(loftKey("BS"), QStringLiteral("30,5"));
    const double loftLatitude = 51 + 42 / 60.0 + 30.5 / 3600;
    const qint32 distance = CalcDistance(9.5, loftLatitude, 4.35, 50.85);
    EXPECT_EQ(flight(computed).value("Entfernung").toInt(), distance);
    // The end time follows the new distance.
    EXPECT_EQ(flight(computed).value("Endzeit").toString(),
              QStringLiteral("1899-12-30 ") + QTime(6, 0).addSecs(std::llround(distance * 60 / 1000.0)).toString(QStringLiteral("HH:mm:ss")));
    // Only flights with a release point are recomputed; the zero-coordinate flight keeps its typed
    // 12345.
    EXPECT_EQ(flight(typed).value("Entfernung").toInt(), 12345);
    // Main reloads the race plan at the selected flight.
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("Reiseplan_laden(%1)").arg(typed)});

    frmFlug again(main);
    EXPECT_EQ(control<QLineEdit>(again, "BSec")->text(), QStringLiteral("30,5"));
    EXPECT_EQ(control<QLineEdit>(again, "BMin")->text(), QStringLiteral("42"));
}

TEST_F(frmFlugTest, FlightSwitchedToATypedDistanceKeepsItWhenTheLoftMoves)
{
    setLoft("9", "0", "0", "51", "0", "30,5");
    // With distance 0 and a release point, editing opens in computed mode, so OK stores a distance
    // from the loft.
    const qint64 id = addFlight(4, 50, 0);
    main.selectedFlight = qint32(id);
    Global::IsNewRecord = false;
    frmFlug edit(main);
    EXPECT_TRUE(control<QRadioButton>(edit, "optEntfernung")->isChecked());
    clickOk(edit);
    // The loft's seconds keep their decimals here as in the recomputation.
    EXPECT_EQ(flight(id).value("Entfernung").toInt(), CalcDistance(9, 51 + 30.5 / 3600, 4, 50));

    frmFlug typed(main);
    control<QRadioButton>(typed, "optEntfernungMeter")->click();
    enter(typed, "txtEntfernung", QStringLiteral("250000"));
    // Switching to a typed distance stores zero coordinates, so the later loft change leaves
    // 250000 alone.
    clickOk(typed);
    EXPECT_EQ(flight(id).value("Entfernung").toInt(), 250000);

    main.coordinatesChecked = true;
    frmFlug loft(main);
    enterCoordinates(loft, {"10", "0", "0", "52", "0", "0"});
    clickOk(loft);
    EXPECT_EQ(flight(id).value("Entfernung").toInt(), 250000);
}

TEST_F(frmFlugTest, AFailedSaveIsReportedAndKeepsTheEntries)
{
    // The trigger makes every insert into Reiseplan fail with the message voll.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Reiseplan BEGIN SELECT RAISE(ABORT, 'voll'); END"));
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    dialog.show();
    fillRelease(dialog, "Ort", QTime(6, 0));
    control<QRadioButton>(dialog, "optEntfernungMeter")->click();
    // A distance with two commas is not a number; it is reported as runtime error 13 before any
    // insert.
    enter(dialog, "txtEntfernung", QStringLiteral("12,3,4"));
    clickOk(dialog);
    enter(dialog, "txtEntfernung", QStringLiteral("500"));
    // The valid distance reaches the failing insert, whose report ends with the trigger's message;
    // the dialog stays open and main reloads nothing.
    clickOk(dialog);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Laufzeitfehler 13\nTypen unverträglich"));
    EXPECT_TRUE(messages.shown[1].text.startsWith(QStringLiteral("Laufzeitfehler ")));
    EXPECT_TRUE(messages.shown[1].text.endsWith(QStringLiteral("\nvoll")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(main.calls.isEmpty());
}

TEST_F(frmFlugTest, NewFlightNeverInheritsTheIdOfADeletedOne)
{
    addFlight(0, 0, 1);
    const qint64 deleted = addFlight(0, 0, 2);
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "DE-1"}, {"FlugID", deleted}});
    db.exec(QStringLiteral("DELETE FROM Reiseplan WHERE ID = ?"), {deleted}); // its flight entries stay
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    fillRelease(dialog, "Neu", QTime(6, 0));
    control<QRadioButton>(dialog, "optEntfernungMeter")->click();
    enter(dialog, "txtEntfernung", QStringLiteral("100"));
    clickOk(dialog);
    const qint64 id = lastFlight();
    // The new ID must be above every ID used before, or the orphaned Flugdaten row of the deleted
    // flight would belong to it.
    EXPECT_GT(id, deleted);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID = ?"), {id}).toInt(), 0);
}

TEST_F(frmFlugTest, AFailedDistanceComputationIsReportedAndStoresNoDistance)
{
    // The loft at the north pole and the release point at the south pole are the two ends of a
    // diameter, where the distance computation fails.
    setLoft("0", "0", "0", "90", "0", "0");
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    fillRelease(dialog, "Gegenpunkt", QTime(6, 0));
    enterCoordinates(dialog, {"0", "0", "0", "-90", "0", "0"}); // the other end of the diameter
    enter(dialog, "LowestSpeed", QStringLiteral("1000"));
    clickOk(dialog);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Fehler bei der Entfernungsberechnung!")});
    // The error is reported, but the flight is still saved with distance 0 and an end time equal
    // to the release time.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QSqlRecord row = flight(lastFlight());
    EXPECT_EQ(row.value("Entfernung").toInt(), 0);
    EXPECT_EQ(row.value("Endzeit").toString(), QStringLiteral("1899-12-30 06:00:00"));
    EXPECT_DOUBLE_EQ(row.value("Breite").toDouble(), -90);
}

TEST_F(frmFlugTest, AnUnchangedFlightIsStoredAsItWasLoaded)
{
    setLoft("9", "0", "0", "51", "0", "0");
    const struct
    {
        bool metric;
        const char *distance; // typed, or nullptr: computed from the coordinates
    } cases[] = {{true, nullptr}, {false, nullptr}, {false, "100000"}, {true, "12345"}};
    for (const auto &c : cases) {
        Global::MetricUnits = c.metric;
        Global::IsNewRecord = true;
        frmFlug dialog(main);
        fillRelease(dialog, "Orléans", QTime(6, 30, 15));
        // Covers decimal seconds, -0 degrees and a decimal comma in the speed, in both unit
        // systems, with a computed or a typed distance.
        enterCoordinates(dialog, {"-0", "30", "7,1", "50", "12", "45,35"});
        if (c.distance) {
            control<QRadioButton>(dialog, "optEntfernungMeter")->click();
            enter(dialog, "txtEntfernung", QString::fromLatin1(c.distance));
        }
        enter(dialog, "LowestSpeed", QStringLiteral("1050,5"));
        clickOk(dialog);
        const qint64 id = lastFlight();
        const QSqlRecord loaded = flight(id);
        EXPECT_DOUBLE_EQ(loaded.value("MinSpeed").toDouble(), 1050.5);

        main.selectedFlight = qint32(id);
        Global::IsNewRecord = false;
        // Ten unchanged saves in a row must leave every column exactly as first stored, so no
        // value may drift from save to save.
        for (int save = 1; save <= 10; ++save) {
            frmFlug edit(main);
            clickOk(edit);
            ASSERT_EQ(edit.result(), QDialog::Accepted);
            const QSqlRecord stored = flight(id);
            for (int column = 0; column < loaded.count(); ++column)
                EXPECT_EQ(stored.value(column), loaded.value(column))
                    << loaded.fieldName(column).toStdString() << " after save " << save << ", metric " << c.metric
                    << ", distance " << (c.distance ? c.distance : "computed");
        }
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(frmFlugTest, ALoftWithinOneDegreeWestKeepsItsSign)
{
    main.coordinatesChecked = true;
    frmFlug loft(main);
    enterCoordinates(loft, {"-0", "30", "0", "51", "0", "0"});
    clickOk(loft);
    // The loft keeps "-0" as text, and ReadLoftPoint reads it as -0.5 degrees.
    EXPECT_EQ(loftKey("LG"), QStringLiteral("-0"));
    EXPECT_DOUBLE_EQ(ReadLoftPoint().longitude, -0.5);
    frmFlug again(main);
    EXPECT_EQ(control<QLineEdit>(again, "LGrad")->text(), QStringLiteral("-0"));

    main.coordinatesChecked = false;
    Global::IsNewRecord = true;
    frmFlug dialog(main);
    fillRelease(dialog, "Orléans", QTime(7, 0));
    enterCoordinates(dialog, {"1", "54", "0", "47", "54", "0"});
    clickOk(dialog);
    // The new flight's distance uses the loft at -0.5, 51 and the release point at 1 + 54/60 =
    // 1.9, 47 + 54/60 = 47.9.
    EXPECT_EQ(flight(lastFlight()).value("Entfernung").toInt(), CalcDistance(-0.5, 51, 1.9, 47.9));
}
