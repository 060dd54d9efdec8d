#include "platform/MsgBox.h"
#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "platform/WindowPlacement.h"
#include "support/MsgBoxRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

::testing::AssertionResult Inside(const QRect &window, const QRect &area)
{
    if (area.contains(window))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "window " << window.x() << "," << window.y() << " " << window.width() << "x"
                                         << window.height() << " leaves the area " << area.width() << "x" << area.height();
}

// Gives a frameless window the window system's frame as it is shown, as window managers do.
class FrameOnShow : public QObject
{
public:
    explicit FrameOnShow(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        QWindow *handle = m_window->windowHandle();
        if (event->type() == QEvent::Show && handle) {
            handle->setFlags(handle->flags() & ~Qt::FramelessWindowHint);
            handle->setFramePosition(handle->framePosition());
        }
        return false;
    }

private:
    QWidget *m_window;
};

// Windows larger than the screen shrink to it; a window is centred on its owner when it has one
// that is shown, else on the screen, and pushed back inside where centring would leave it.
TEST(WindowPlacement, WindowsFitTheScreenCentredOnTheirOwner)
{
    const QRect area = Area();
    const struct
    {
        const char *name;
        QSize size;
        QRect owner; // empty: no owner
    } cases[] = {
        {"small, owner in the middle", {300, 200}, {area.left() + 100, area.top() + 100, 500, 400}},
        {"small, owner at the right edge", {300, 200}, {area.right() - 150, area.top() + 50, 200, 200}},
        {"larger than the screen, with owner", {area.width() * 2, area.height() + 300}, {area.left() + 10, area.top() + 10, 300, 300}},
        {"small, no owner", {300, 200}, {}},
        {"larger than the screen, no owner", {area.width() + 50, area.height() * 3}, {}},
    };
    for (const auto &c : cases) {
        QWidget owner;
        owner.setGeometry(c.owner);
        if (!c.owner.isEmpty())
            owner.show();
        QDialog dialog(c.owner.isEmpty() ? nullptr : &owner);
        dialog.resize(c.size);
        FitOnScreen(&dialog);
        dialog.show();
        const QRect placed = dialog.frameGeometry();
        EXPECT_TRUE(Inside(placed, area)) << c.name;
        const QPoint centre = c.owner.isEmpty() ? area.center() : owner.frameGeometry().center();
        const QRect wanted(centre - QPoint(placed.width() / 2, placed.height() / 2), placed.size());
        if (area.contains(wanted))
            EXPECT_LE((placed.center() - centre).manhattanLength(), 2) << c.name;
    }
}

TEST(WindowPlacement, ThePreviewOpensOnTheScreenCentredOnItsOwner)
{
    Report report(QStringLiteral("rptTest"));
    report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, 6);
    report.bind(PlainRecords({}));
    QWidget owner;
    owner.setGeometry(Area().adjusted(20, 20, -20, -20));
    owner.show();
    MsgBoxRecorder boxes;
    QRect placed;
    QTimer::singleShot(0, [&] {
        QWidget *window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        placed = window->frameGeometry();
        window->findChild<QPushButton *>(QStringLiteral("cmdSchliessen"))->click();
    });
    ShowReportPreview(report, &owner);
    EXPECT_TRUE(Inside(placed, Area()));
    EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

// Asking a dialog for its native handle before it is shown would turn its owner's menu bar and
// client area into native child windows, which paint slower and can flicker.
TEST(WindowPlacement, FittingADialogMakesNoPartOfItsOwnerANativeWindow)
{
    QMainWindow owner;
    owner.menuBar()->addMenu(QStringLiteral("Datei"));
    owner.setCentralWidget(new QLabel(QStringLiteral("Mitte")));
    owner.setGeometry(Area().adjusted(20, 20, -20, -20));
    owner.show();
    QDialog dialog(&owner);
    dialog.resize(300, 200);
    FitOnScreen(&dialog);
    dialog.show();
    QApplication::processEvents();
    for (const QWidget *part : owner.findChildren<QWidget *>()) {
        if (part->isWindow())
            continue;
        EXPECT_FALSE(part->testAttribute(Qt::WA_NativeWindow)) << part->metaObject()->className();
        EXPECT_EQ(part->internalWinId(), WId(0)) << part->metaObject()->className();
    }
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_NativeWindow));
}

// Window managers often frame a window only after it is shown, so its frame can only be guessed
// when it is fitted before; once the real frame is known the window is fitted again with it.
// Here the owner has no frame, so the guess is none, and the window system frames the dialog as
// it is shown.
TEST(WindowPlacement, AWindowFramedOnlyWhenShownIsFittedAgainWithItsFrame)
{
    const QRect area = Area();
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(area.adjusted(20, 20, -20, -20));
    owner.show();
    for (const QSize size : {QSize(area.width() / 2, area.height() + 100), QSize(300, 200)}) {
        QDialog dialog(&owner, Qt::Dialog | Qt::FramelessWindowHint);
        dialog.resize(size);
        FitOnScreen(&dialog);
        FrameOnShow framing(&dialog);
        dialog.show();
        QApplication::processEvents();
        const QRect placed = dialog.frameGeometry();
        const int frameHeight = placed.height() - dialog.height();
        ASSERT_GT(frameHeight, 0) << "the platform gives the dialog no frame";
        EXPECT_TRUE(Inside(placed, area)) << size.height();
        EXPECT_EQ(dialog.height(), std::min(size.height(), area.height() - frameHeight));
        EXPECT_LE(std::abs(placed.center().x() - owner.frameGeometry().center().x()), 1);
    }
}

} // namespace

namespace {

// A message box asked for without an owner opens over the window the operator works in.
TEST(WindowPlacement, AMessageBoxWithoutOwnerOpensOverTheActiveWindow)
{
    QWidget owner;
    const QRect area = Area();
    owner.setGeometry(area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2);
    owner.show();
    QApplication::setActiveWindow(&owner);
    QRect placed;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        placed = box->frameGeometry();
        static_cast<QDialog *>(box)->reject();
    });
    MsgBox(QStringLiteral("Hinweis"), QMessageBox::Information, QMessageBox::Ok);
    EXPECT_TRUE(Inside(placed, area));
    EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

} // namespace
