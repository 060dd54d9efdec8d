/*
 * Writes PNG pictures of the main window in each work mode and of each dialog over it, so the
 * layout can be judged by eye; both tests skip unless CORVANA_SCREENSHOTS names an output folder.
 * Screenshots fills the database with long names and many rows, starts the window on that data and
 * switches modes through the window's menu handlers. For the basketing and clocking layouts it
 * fills the lists by hand and shows the controls itself through pretend. ScreenShots draws the
 * whole screen: the main window and every other visible top-level window at its place, each framed
 * in red, with modal windows caught, shot and then closed.
 */
#include "MainWindowTestKit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

#include "platform/FileDialog.h"
#include "platform/MsgBox.h"

// Pictures of every work mode at two window sizes, for looking at the layout. Runs only when
// CORVANA_SCREENSHOTS names the folder to write them into (scripts/screenshots.sh).
class Screenshots : public MainWindowTest
{
protected:
    // 20 breeders with long names and addresses, 100 pigeons each, flights with long places.
    void fillSampleData()
    {
        // Each breeder b gets a two-digit suffix, so b = 7 gives "... Söhne 07" and a mobile
        // number ending in 07; every third breeder is in Niederlande and every odd one has Payed =
        // OK.
        for (int b = 1; b <= 20; ++b) {
            const qint64 breeder = insertBreeder(
                QStringLiteral("Schlaggemeinschaft Müller-Lüdenscheidt & Söhne %1").arg(b, 2, 10, QLatin1Char('0')),
                {{QStringLiteral("Adresse"), QStringLiteral("Am alten Taubenschlag %1, 58507 Lüdenscheid").arg(b)},
                 {QStringLiteral("Land"), b % 3 ? QStringLiteral("Deutschland") : QStringLiteral("Niederlande")},
                 {QStringLiteral("Payed"), b % 2 ? QStringLiteral("OK") : QString()},
                 {QStringLiteral("Mobil_Land"), QStringLiteral("0049")},
                 {QStringLiteral("Mobil_Nummer"), QStringLiteral("17012345%1").arg(b, 2, 10, QLatin1Char('0'))}});
            // One recursive query inserts 100 pigeons for breeder b. For b = 7 and i = 1 the
            // number is DV-04007-24-1001 and the ring is A1B202BD (7 * 100 + 1 = 701 = 0x2BD);
            // every ninth pigeon gets FFFFFFFF and every fifth gets Abstammungbez '.pdf'. The
            // bound values are b, the breeder id and b again, in the order of the placeholders.
            db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                   "INSERT INTO Tauben (Nummer, ZuechterID, TName, ERing, Farbe, Gruppe, Abstammungbez) "
                                   "SELECT printf('DV-0%d-24-%d', 4000 + ?, 1000 + i), ?, printf('Blaue Witwe Nr. %d', i), "
                                   "CASE WHEN i % 9 = 0 THEN 'FFFFFFFF' ELSE printf('A1B2%04X', ? * 100 + i) END, "
                                   "'dunkelgehämmert', 'Jährige', CASE WHEN i % 5 = 0 THEN '.pdf' ELSE '' END FROM n"),
                    {b, breeder, b});
        }
        // One flight with every field filled, including 1999 set and 1875 clocked, the same totals
        // that fillArrivalLists shows.
        insertFlight(QStringLiteral("Hannover-Langenhagen Flughafen"), QStringLiteral("2026-05-12 07:30:00"),
                     {{QStringLiteral("Laenge"), 9.73}, {QStringLiteral("LGrad"), 9}, {QStringLiteral("LMin"), 43},
                      {QStringLiteral("LSec"), 48.5}, {QStringLiteral("Breite"), 52.37}, {QStringLiteral("BGrad"), 52},
                      {QStringLiteral("BMin"), 22}, {QStringLiteral("BSec"), 12.25}, {QStringLiteral("Entfernung"), 1285400},
                      {QStringLiteral("MinSpeed"), 1050.5}, {QStringLiteral("Endzeit"), QStringLiteral("2026-05-12 20:15:00")},
                      {QStringLiteral("Gesetzt"), 1999}, {QStringLiteral("Konstatiert"), 1875}});
        // Fourteen more flights fill the race plan, with Entfernung from 199000 to 212000.
        for (int f = 1; f <= 14; ++f)
            insertFlight(QStringLiteral("Würzburg-Heidingsfeld %1").arg(f), QStringLiteral("2026-05-19 07:00:00"),
                         {{QStringLiteral("Entfernung"), 198000 + f * 1000}});
        // Six saved trainings dated the 21st to the 26th, with 20 to 120 km in their text.
        for (int t = 1; t <= 6; ++t)
            db.insert(QStringLiteral("STraining"), {{QStringLiteral("STrainingID"), t},
                                                    {QStringLiteral("Datum"), QStringLiteral("2026-04-2%1 10:00:00").arg(t)},
                                                    {QStringLiteral("Info"), QStringLiteral("Vortraining %1 km ab Autobahnparkplatz").arg(t * 20)}});
    }

    // Rows as basketing and clocking show them, so that their columns can be judged.
    void fillArrivalLists()
    {
        // Cleared first because each window size calls this again, and rows would otherwise
        // double.
        for (FlatList *list : {window->EinsatzListe, window->Top5Liste, window->Konstatierliste})
            list->clear();
        for (int i = 1; i <= 30; ++i) {
            window->EinsatzListe->appendRow({QString::number(i), QStringLiteral("Schlaggemeinschaft Müller-Lüdenscheidt & Söhne 07"),
                                             QStringLiteral("DV-04007-24-%1").arg(1000 + i),
                                             QStringLiteral("12.05.2026 06:%1:17").arg(10 + i)});
            for (FlatList *list : {window->Top5Liste, window->Konstatierliste}) {
                // The Top 5 list gets only the first five rows, while the clocking list gets all
                // 30.
                if (list == window->Top5Liste && i > 5)
                    continue;
                list->appendRow({QString(), QString::number(i), QStringLiteral("DV-04007-24-%1").arg(1000 + i),
                                 QStringLiteral("Schlaggemeinschaft Müller-Lüdenscheidt & Söhne 07"),
                                 QStringLiteral("12.05.2026 11:%1:17,45").arg(10 + i), QStringLiteral("1.234,567"),
                                 QStringLiteral("2")});
            }
        }
        window->Taubennummer->setText(QStringLiteral("DV-04007-24-1030"));
        window->Uhrzeit->setText(QStringLiteral("06:40:17"));
        window->Datum->setText(QStringLiteral("12.05.2026"));
        window->Zuechtername->setText(QStringLiteral("Schlaggemeinschaft Müller-Lüdenscheidt & Söhne 07"));
        window->TaubenGesetzt->setText(QStringLiteral("100"));
        window->TaubenGesamt->setText(QStringLiteral("100"));
        window->GesamtGesetzt->setText(QStringLiteral("1999"));
        window->GesamtKonstatiert->setText(QStringLiteral("1875"));
        window->lblAntennen->setText(QStringLiteral("Antennen: 1, 2, 3, 4"));
    }

    // Fakes a work mode for a picture: it starts from the start board, hides the background, shows
    // the given controls, the toolbar and the heading with its picture, and then lets Form_Resize
    // lay them out.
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

    // The folder named by CORVANA_SCREENSHOTS, made when missing, with the window started on the
    // sample data; none when no folder is named.
    std::optional<QDir> startForScreenshots()
    {
        const QString target = qEnvironmentVariable("CORVANA_SCREENSHOTS");
        if (target.isEmpty())
            return std::nullopt;
        QDir folder(target);
        // mkpath(".") makes the folder and any missing parents, and it does not fail when they
        // already exist.
        folder.mkpath(QStringLiteral("."));
        // The sample data goes in before the window is started.
        fillSampleData();
        start();
        return folder;
    }
    void shoot(const QDir &folder, const QString &name)
    {
        // Pending layout and paint events run first, so that the grab shows the current mode.
        QApplication::processEvents();
        // The name carries the window's actual size, for example 2-master-data-1024x768.png, so
        // the two sizes never overwrite each other.
        const QString file = folder.filePath(QStringLiteral("%1-%2x%3.png").arg(name).arg(window->width()).arg(window->height()));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(Screenshots, EveryModeAtTwoSizes)
{
    const std::optional<QDir> named = startForScreenshots();
    if (!named)
        GTEST_SKIP() << "set CORVANA_SCREENSHOTS to a folder";
    const QDir &folder = *named;
    attachEveryToolbarCommand();
    // The same sequence of modes is run at 1024x768 and at 1920x1080.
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
        fillArrivalLists();
        pretend({window->EinsatzListe, window->Frame[0], window->Frame[1], window->Frame[2], window->KavroDisp},
                QStringLiteral("Einsetzen fuer den Flug: Hannover (12.05.2026)"), window->ImgEinsetzen);
        shoot(folder, QStringLiteral("5-basketing-layout"));
        pretend({window->Top5Liste, window->Konstatierliste, window->Frame[2]}, QStringLiteral("Konstatieren"),
                window->ImgKonstatieren);
        shoot(folder, QStringLiteral("6-clocking-layout"));
    }
}

// The screen as the operator sees it: the main window as start-up opens it on this screen and the
// window opened over it, each at its place. Run once per screen size (scripts/screenshots.sh).
class ScreenShots : public Screenshots
{
protected:
    // Paints a grey picture of the main window's screen, with the main window first and then every
    // other visible top-level widget that is neither a popup nor a tooltip drawn over it.
    void shootScreen(const QDir &folder, const QString &name)
    {
        QApplication::processEvents();
        const QRect screen = window->screen()->geometry();
        QPixmap picture(screen.size());
        picture.fill(QColor(0x50, 0x50, 0x58));
        QPainter painter(&picture);
        QList<QWidget *> windows = {window.get()};
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible() && !(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip))
                windows << top;
        for (QWidget *top : windows) {
            // Positions are relative to the screen's origin: on a screen at (1920, 0), a window at
            // (2020, 100) lands at (100, 100).
            painter.drawPixmap(top->geometry().topLeft() - screen.topLeft(), top->grab());
            painter.setPen(QPen(Qt::red, 1));
            // The rectangle is shrunk by one pixel at the right and bottom, so that the 1-pixel
            // frame lies on the window's outer edge and not past it.
            painter.drawRect(top->frameGeometry().translated(-screen.topLeft()).adjusted(0, 0, -1, -1));
        }
        painter.end();
        // For example, screen-1024x768-01-start-board.png.
        EXPECT_TRUE(picture.save(folder.filePath(QStringLiteral("screen-%1x%2-%3.png").arg(screen.width()).arg(screen.height()).arg(name))));
    }

    // Shoots the next modal window over the main window and closes it.
    void shootNextModal(const QDir &folder, const QString &name, const std::function<void()> &open,
                        const std::function<void(QWidget *)> &more = {})
    {
        // seen stays false when open() shows no modal, and the expectation then reports the
        // picture's name.
        bool seen = false;
        // The handler shoots while the modal is open and then closes it, rejecting a QDialog and
        // closing any other window, so that open() can return.
        AnswerNextModal([&](QWidget *modal) {
            seen = true;
            shootScreen(folder, name);
            if (more)
                more(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        open();
        EXPECT_TRUE(seen) << name.toStdString();
    }
};

TEST_F(ScreenShots, EveryDialogOverTheMainWindow)
{
    const std::optional<QDir> named = startForScreenshots();
    if (!named)
        GTEST_SKIP() << "set CORVANA_SCREENSHOTS to a folder";
    const QDir &folder = *named;
    shootScreen(folder, QStringLiteral("01-start-board"));
    // The toolbar's pictures, grey and under the pointer, twice their size.
    QPixmap pictures(60 * 15, 100);
    pictures.fill(Qt::white);
    QPainter painter(&pictures);
    for (int position = 1; position <= 15; ++position) {
        const QIcon icon = window->ToolBar->buttonAt(position)->icon();
        const QSize size = window->ToolBar->iconSize() * 2;
        painter.drawPixmap(60 * (position - 1) + 10, 5, icon.pixmap(size, QIcon::Normal));
        painter.drawPixmap(60 * (position - 1) + 10, 50, icon.pixmap(size, QIcon::Active));
    }
    painter.end();
    pictures.save(folder.filePath(QStringLiteral("toolbar-pictures.png")));
    // menu(name) makes a callable that triggers the menu action with that object name once
    // shootNextModal calls it.
    const auto menu = [this](const char *name) { return [this, name] { window->menuAction(QString::fromLatin1(name))->trigger(); }; };
    window->mnuErfassen_Click();
    shootScreen(folder, QStringLiteral("02-master-data"));
    // The focused list decides what Neu opens: the breeder list opens the breeder dialog and the
    // pigeon list the pigeon dialog.
    window->ZListe->setFocus();
    shootNextModal(folder, QStringLiteral("03-breeder"), [this] { window->ToolBar->click(QStringLiteral("Neu")); });
    window->TListe->setFocus();
    shootNextModal(folder, QStringLiteral("04-pigeon"), [this] { window->ToolBar->click(QStringLiteral("Neu")); });
    shootNextModal(folder, QStringLiteral("05-search"), [this] { window->ToolBar->clickMenuEntry(QStringLiteral("TSuchen")); });
    shootNextModal(folder, QStringLiteral("06-statistics"), [this] { window->ToolBar->clickMenuEntry(QStringLiteral("Statistik")); });
    shootNextModal(folder, QStringLiteral("07-preview"), [this] { window->ToolBar->clickMenuEntry(QStringLiteral("AZT")); });
    window->ZListe->setFocus();
    // An empty answerer lets the delete question appear as a modal window to shoot; the last line
    // sets an answerer that returns Ok.
    SetMsgBoxAnswerer({});
    shootNextModal(folder, QStringLiteral("08-question"), [this] { window->ToolBar->click(QStringLiteral("Loeschen")); });
    window->mnuReiseplan_Click();
    shootScreen(folder, QStringLiteral("09-race-plan"));
    window->ReiseplanListe->setFocus();
    shootNextModal(folder, QStringLiteral("10-flight"), [this] { window->ToolBar->click(QStringLiteral("Neu")); });
    shootNextModal(folder, QStringLiteral("11-loft"), menu("mnuKoordinaten"));
    shootNextModal(folder, QStringLiteral("12-flight-choice"), menu("mnuEinsetzen"));
    // Extra pictures are taken while this dialog is open: its date calendar and the standard
    // context menu of a text field.
    shootNextModal(folder, QStringLiteral("13-training-release"), menu("mnutraining"), [&](QWidget *modal) {
        QCalendarWidget *calendar = modal->findChild<QDateEdit *>(QStringLiteral("Datum"))->calendarWidget();
        calendar->resize(calendar->sizeHint());
        calendar->grab().save(folder.filePath(QStringLiteral("calendar.png")));
        // createStandardContextMenu hands the menu to the caller, so the unique_ptr deletes it
        // after the grab.
        std::unique_ptr<QMenu> context(modal->findChild<QLineEdit *>(QStringLiteral("txttrainingsort"))->createStandardContextMenu());
        context->adjustSize();
        context->grab().save(folder.filePath(QStringLiteral("context-menu.png")));
    });
    shootNextModal(folder, QStringLiteral("14-settings"), menu("mnuSettings"));
    shootNextModal(folder, QStringLiteral("15-online-report"), menu("mnuonlinebericht"));
    shootNextModal(folder, QStringLiteral("16-ace-points"), menu("mnuAspointscalc"));
    shootNextModal(folder, QStringLiteral("17-about"), menu("mnuInfo"));
    shootNextModal(folder, QStringLiteral("18-file-dialog"), [this] {
        ChooseSaveFile(window.get(), QStringLiteral("Export"), QDir::tempPath(), QStringLiteral("Gesamtliste.csv"),
                       QStringLiteral("CSV (*.csv)"));
    });
    // The menus as they drop down over the race plan.
    window->mnuReiseplan_Click();
    // Each visible top-level menu's drop-down is sized and grabbed on its own, named after its
    // text without the '&' accelerator marks.
    for (QAction *top : window->menuBar()->actions()) {
        QMenu *dropDown = top->menu();
        if (!dropDown || !top->isVisible())
            continue;
        dropDown->adjustSize();
        dropDown->grab().save(folder.filePath(QStringLiteral("menu-%1.png").arg(top->text().remove(QLatin1Char('&')))));
    }
    // From here on every message box is answered with Ok.
    SetMsgBoxAnswerer([](const MsgBoxRequest &) { return QMessageBox::Ok; });
}
