#include "MainWindowTestKit.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

// Pictures of every work mode at two window sizes, for looking at the layout. Runs only when
// CORVANA_SCREENSHOTS names the folder to write them into (scripts/screenshots.sh).
class Screenshots : public MainWindowTest
{
protected:
    void fillSampleData()
    {
        const qint64 mueller = insertBreeder(QStringLiteral("Müller, Jürgen"),
                                             {{QStringLiteral("Adresse"), QStringLiteral("Hauptstraße 12, Köln")},
                                              {QStringLiteral("Land"), QStringLiteral("D")},
                                              {QStringLiteral("Payed"), QStringLiteral("OK")},
                                              {QStringLiteral("Mobil_Land"), QStringLiteral("49")},
                                              {QStringLiteral("Mobil_Nummer"), QStringLiteral("1701234567")}});
        insertBreeder(QStringLiteral("O'Brien, Seán"), {{QStringLiteral("Land"), QStringLiteral("IRL")},
                                                        {QStringLiteral("Payed"), QStringLiteral("-")}});
        for (int i = 1; i <= 12; ++i)
            insertPigeon(QStringLiteral("DV-0%1-24-%2").arg(400 + i).arg(i * 7), mueller,
                         {{QStringLiteral("ERing"), i % 4 ? QStringLiteral("A1B2C3%1").arg(i, 2, 16, QLatin1Char('0')).toUpper()
                                                          : QStringLiteral("FFFFFFFF")},
                          {QStringLiteral("TName"), QStringLiteral("Taube %1").arg(i)},
                          {QStringLiteral("Farbe"), QStringLiteral("blau")}});
        insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"),
                     {{QStringLiteral("Laenge"), 9.73}, {QStringLiteral("LGrad"), 9}, {QStringLiteral("LMin"), 43},
                      {QStringLiteral("LSec"), 48.5}, {QStringLiteral("Breite"), 52.37}, {QStringLiteral("BGrad"), 52},
                      {QStringLiteral("BMin"), 22}, {QStringLiteral("BSec"), 12.25}, {QStringLiteral("Entfernung"), 285400},
                      {QStringLiteral("MinSpeed"), 800}, {QStringLiteral("Endzeit"), QStringLiteral("2026-05-12 20:15:00")}});
        insertFlight(QStringLiteral("Würzburg"), QStringLiteral("2026-05-19 07:00:00"), {{QStringLiteral("Entfernung"), 198000}});
        db.insert(QStringLiteral("STraining"), {{QStringLiteral("STrainingID"), 1},
                                                {QStringLiteral("Datum"), QStringLiteral("2026-04-20 10:00:00")},
                                                {QStringLiteral("Info"), QStringLiteral("Vortraining 20 km")}});
    }

    void pretend(std::initializer_list<QWidget *> shown, const QString &heading, QLabel *image)
    {
        window->ShowStartBoard();
        window->PicHintergrund->hide();
        for (QWidget *control : shown)
            control->show();
        window->ToolBar->show();
        window->picUeberschrift->show();
        window->Ueberschrift->setText(heading);
        image->show();
        window->Form_Resize();
    }

    void shoot(const QDir &folder, const QString &name)
    {
        QApplication::processEvents();
        const QString file = folder.filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(window->width()).arg(window->height()));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(Screenshots, EveryModeAtTwoSizes)
{
    const QString target = qEnvironmentVariable("CORVANA_SCREENSHOTS");
    if (target.isEmpty())
        GTEST_SKIP() << "set CORVANA_SCREENSHOTS to a folder";
    QDir folder(target);
    folder.mkpath(QStringLiteral("."));
    fillSampleData();
    start();
    attachEveryToolbarCommand();
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        window->resize(size);
        window->ShowStartBoard();
        window->ShowOverviewCounts();
        window->Form_Resize();
        shoot(folder, QStringLiteral("1-start-board"));
        window->mnuErfassen_Click();
        shoot(folder, QStringLiteral("2-master-data"));
        window->mnuReiseplan_Click();
        shoot(folder, QStringLiteral("3-race-plan"));
        window->mnuOpenTraining_Click();
        shoot(folder, QStringLiteral("4-saved-trainings"));
        pretend({window->EinsatzListe, window->Frame[0], window->Frame[1], window->Frame[2], window->KavroDisp},
                QStringLiteral("Einsetzen fuer den Flug: Hannover (12.05.2026)"), window->ImgEinsetzen);
        shoot(folder, QStringLiteral("5-basketing-layout"));
        pretend({window->Top5Liste, window->Konstatierliste, window->Frame[2]}, QStringLiteral("Konstatieren"),
                window->ImgKonstatieren);
        shoot(folder, QStringLiteral("6-clocking-layout"));
    }
}
