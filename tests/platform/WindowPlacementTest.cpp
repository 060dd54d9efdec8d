#include "platform/MsgBox.h"
#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "platform/WindowPlacement.h"
#include "support/MsgBoxRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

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
