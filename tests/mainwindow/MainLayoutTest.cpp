/*
 * Tests the main window's layout rules on a LayoutSheet, which holds a twip rectangle for each
 * control, the inner and outer sizes, and the set of visible areas. ApplyMainLayout moves only the
 * controls of the visible area, and DockControls stacks the top pictures and the left column. The
 * expected values are worked out from the sheet size and fixed offsets. A fixture test then
 * renders the real start board and compares the text rows of two labels in pixels.
 */
#include "MainWindowTestKit.h"
#include "mainwindow/MainLayout.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Starts from the design rectangles and takes the outer size as the inner size plus 120 wide and
// 800 high, so 12000×9000 gives an outer size of 12120×9800.
LayoutSheet sheetFor(std::initializer_list<const char *> visible, double width, double height)
{
    LayoutSheet sheet;
    sheet.rects = DesignGeometry();
    sheet.innerWidth = width;
    sheet.innerHeight = height;
    sheet.outerWidth = width + 120;
    sheet.outerHeight = height + 800;
    for (const char *name : visible)
        sheet.visible.insert(QString::fromLatin1(name));
    return sheet;
}

TwipRect rectOf(const LayoutSheet &sheet, const char *name)
{
    return sheet.rect(QString::fromLatin1(name));
}
} // namespace

TEST(MainLayout, MasterDataSplitsTheListsAtAThirdOfTheHeight)
{
    LayoutSheet sheet = sheetFor({"picStammdaten", "picUeberschrift", "KavroDisp"}, 12000, 9000);
    ApplyMainLayout(sheet);
    // The list area is 9765 wide, the 12000 inner width less 2235 for the left column.
    EXPECT_EQ(rectOf(sheet, "picStammdaten").width, 12000 - 2235);
    // The breeder list takes a third of the 9000 height: 3000.
    EXPECT_EQ(rectOf(sheet, "ZListe"), (TwipRect{0, 0, 12000 - 2235, 3000}));
    // The pigeon list's heading sits 50 below the breeder list's end at 3000.
    EXPECT_EQ(rectOf(sheet, "TListeUeberschrift").top, 3050);
    EXPECT_EQ(rectOf(sheet, "TListeUeberschrift").width, 12000 - 2235);
    const TwipRect pigeons = rectOf(sheet, "TListe");
    // 3430: the breeder list's 3000, then the 330-high heading, then a gap of 100.
    EXPECT_EQ(pigeons.top, 3000 + 330 + 100);
    // The pigeon list ends 1250 above the inner bottom, at 7750.
    EXPECT_EQ(pigeons.top + pigeons.height, 9000 - 1250);
    EXPECT_EQ(pigeons.width, 12000 - 2235);
    EXPECT_EQ(rectOf(sheet, "Ueberschrift").width, 12000);
}

TEST(MainLayout, DivisionsAreExact)
{
    LayoutSheet sheet = sheetFor({"picStammdaten"}, 12000, 9001);
    ApplyMainLayout(sheet);
    // 9001 / 3 is 3000.333…, kept unrounded.
    EXPECT_DOUBLE_EQ(rectOf(sheet, "ZListe").height, 9001.0 / 3);
}

TEST(MainLayout, BasketingStacksTheFramesBelowTheList)
{
    LayoutSheet sheet = sheetFor({"EinsatzListe", "picUeberschrift"}, 12000, 9000);
    ApplyMainLayout(sheet);
    const TwipRect list = rectOf(sheet, "EinsatzListe");
    // Left 2340; top 935 (heading 435 plus 500); width 9660; height 3850, which is 9000 − 5150.
    EXPECT_EQ(list, (TwipRect{2340, 435 + 500, 12000 - 2340, 9000 - 5150}));
    const TwipRect frame0 = rectOf(sheet, "Frame_0");
    EXPECT_EQ(frame0.top, list.top + list.height + 50);
    EXPECT_EQ(frame0.width, 12000 - 2340);
    EXPECT_EQ(rectOf(sheet, "Taubennummer").width, frame0.width - rectOf(sheet, "Taubennummer").left - 150);
    const TwipRect frame1 = rectOf(sheet, "Frame_1");
    // Frame_0 is 1275 high and Frame_1 is 1755; each frame starts 50 below the one before.
    EXPECT_EQ(frame1.top, frame0.top + 1275 + 50);
    EXPECT_EQ(rectOf(sheet, "Frame_2").top, frame1.top + 1755 + 50);
    EXPECT_EQ(rectOf(sheet, "Frame_2").left, 210);
}

TEST(MainLayout, ASmallWindowKeepsTheListHeightButTheFramesFollowItsBottom)
{
    LayoutSheet sheet = sheetFor({"EinsatzListe"}, 12000, 5000);
    ApplyMainLayout(sheet);
    const TwipRect list = rectOf(sheet, "EinsatzListe");
    // 5000 − 5150 would make the height negative, so the list keeps its design height of 1935.
    EXPECT_EQ(list.height, 1935);
    EXPECT_EQ(rectOf(sheet, "Frame_0").top, list.top + 1935 + 50);
}

TEST(MainLayout, ClockingUsesTheOuterWidthAndPinsTheCountsToTheBottom)
{
    LayoutSheet sheet = sheetFor({"Konstatierliste", "picUeberschrift"}, 12000, 9000);
    ApplyMainLayout(sheet);
    EXPECT_EQ(rectOf(sheet, "Top5Liste").top, 435 + 500);
    // The width comes from the outer 12120 less 100; the height is 9000 − 4405 − 1250 = 3345.
    EXPECT_EQ(rectOf(sheet, "Konstatierliste"), (TwipRect{0, 4405, 12120 - 100, 9000 - 4405 - 1250}));
    EXPECT_EQ(rectOf(sheet, "Top5Liste").width, 12120 - 100);
    // The counts frame is pinned 1000 above the inner bottom: top 8000.
    EXPECT_EQ(rectOf(sheet, "Frame_2"), (TwipRect{0, 9000 - 1000, 11145, 680}));
}

TEST(MainLayout, RacePlanFillsTheInnerAreaBelowTheHeading)
{
    LayoutSheet sheet = sheetFor({"ReiseplanListe", "picUeberschrift"}, 12000, 9000);
    ApplyMainLayout(sheet);
    EXPECT_EQ(rectOf(sheet, "ReiseplanListe"), (TwipRect{0, 935, 12000, 9000 - 935}));
}

TEST(MainLayout, SavedTrainingsTakeTheBackgroundsLastSizeWhileItIsHidden)
{
    LayoutSheet sheet = sheetFor({"lstTrainingsdaten"}, 12000, 9000);
    // The hidden background's last size of 11000×7000 is what the training list takes over.
    sheet.rects[QStringLiteral("PicHintergrund")] = {0, 0, 11000, 7000};
    ApplyMainLayout(sheet);
    EXPECT_EQ(rectOf(sheet, "lstTrainingsdaten").width, 11000);
    EXPECT_EQ(rectOf(sheet, "lstTrainingsdaten").height, 7000);
    EXPECT_EQ(rectOf(sheet, "PicHintergrund").height, 7000);
}

TEST(MainLayout, StartBoardCentresTheLogoInTheBackground)
{
    LayoutSheet sheet = sheetFor({"PicHintergrund"}, 12000, 9000);
    sheet.rects[QStringLiteral("PicHintergrund")].width = 12000;
    ApplyMainLayout(sheet);
    // 9120: the outer height of 9800 less 680.
    const double background = 9800 - 680;
    EXPECT_EQ(rectOf(sheet, "PicHintergrund").height, background);
    const TwipRect logo = rectOf(sheet, "picLogo");
    // The logo sits 3367 above the background's middle: 4560 − 3367 = 1193; its left of 4000 puts
    // its centre at 6000.
    EXPECT_EQ(logo.top, background / 2 - 3367);
    EXPECT_EQ(logo.left, 6000 - 2000);
    EXPECT_EQ(rectOf(sheet, "Label1").top, logo.top + 1710);
    EXPECT_EQ(rectOf(sheet, "lblZEPoverview").top, logo.top + 2162);
    EXPECT_EQ(rectOf(sheet, "lblanz").top, logo.top + 2160);
    EXPECT_EQ(rectOf(sheet, "lblanz").left, 2550);
}

TEST(MainLayout, HiddenAreasAreNotTouched)
{
    LayoutSheet sheet = sheetFor({"ReiseplanListe"}, 12000, 9000);
    const QHash<QString, TwipRect> before = sheet.rects;
    ApplyMainLayout(sheet);
    for (const char *name : {"ZListe", "TListe", "EinsatzListe", "Frame_0", "Konstatierliste", "Top5Liste",
                             "lstTrainingsdaten", "picLogo", "PicHintergrund"})
        EXPECT_EQ(rectOf(sheet, name), before.value(QString::fromLatin1(name))) << name;
}

TEST(MainLayout, AMinimisedWindowSkipsNegativeSizesAndSetsTheRest)
{
    LayoutSheet sheet = sheetFor({"picStammdaten", "EinsatzListe", "Konstatierliste", "ReiseplanListe"}, 0, 0);
    sheet.outerWidth = 0;
    ApplyMainLayout(sheet);
    // 0 − 2235 is negative, so the design width of 1995 stays.
    EXPECT_EQ(rectOf(sheet, "picStammdaten").width, 1995);   // 0 - 2235 refused
    EXPECT_EQ(rectOf(sheet, "ZListe").height, 0);
    // A negative height leaves TListe at its design height of 2835.
    EXPECT_EQ(rectOf(sheet, "TListe").height, 2835);         // negative: refused
    EXPECT_EQ(rectOf(sheet, "EinsatzListe").height, 1935);
    // Width 11565 is the design value kept, as outer 0 − 100 is negative.
    EXPECT_EQ(rectOf(sheet, "Konstatierliste").width, 11565);
    EXPECT_EQ(rectOf(sheet, "ReiseplanListe").width, 0);
    // Only sizes are refused; this top is 0 − 1000.
    EXPECT_EQ(rectOf(sheet, "Frame_2").top, -1000);          // positions may be negative
}

TEST(MainLayout, DockingStacksTheTopPicturesAndFillsTheLeftColumn)
{
    LayoutSheet sheet = sheetFor({"picUeberschrift", "KavroDisp", "picStammdaten"}, 12000, 9000);
    // The 480 goes above the stacked top pictures and the 300 below the left column.
    DockControls(sheet, 480, 300);
    EXPECT_EQ(rectOf(sheet, "picUeberschrift"), (TwipRect{0, 480, 12000, 435}));
    // KavroDisp starts at 915 (480 + 435) and runs down to 300 above the bottom: height 7785.
    EXPECT_EQ(rectOf(sheet, "KavroDisp"), (TwipRect{0, 915, 2235, 9000 - 915 - 300}));
    EXPECT_EQ(rectOf(sheet, "picStammdaten"), (TwipRect{2235, 915, 1995, 9000 - 915 - 300}));
    EXPECT_EQ(rectOf(sheet, "PicHintergrund").width, 12000); // hidden, still follows the width
}

TEST(MainLayout, TwipsConvertAtTheScreensResolution)
{
    // 1440 twips make one inch, so 435 twips at 96 dpi are 29 pixels.
    EXPECT_EQ(TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(TwipsToPixels(435, 96), 29);
    EXPECT_EQ(TwipsToPixels(1440, 144), 144);
    EXPECT_DOUBLE_EQ(PixelsToTwips(96, 96), 1440);
}

namespace {
// The top edge of each line of light text in the label, in its parent's coordinates.
QList<int> TextLineTops(QLabel *label)
{
    // Any row with a pixel at least half opaque and half bright counts as text; the first row of
    // each run is a line top, shifted by the label's own y.
    const QImage picture = label->grab().toImage();
    QList<int> tops;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ink = qAlpha(pixel) >= 128 && qGray(pixel) >= 128;
        }
        if (ink && !inLine)
            tops << label->y() + y;
        inLine = ink;
    }
    return tops;
}
} // namespace

// The start board names the four counts in one label and gives the numbers in another beside it;
// each number stands level with its name, down to the last line, on small and large screens.
TEST_F(MainWindowTest, TheStartBoardCountsStandLevelWithTheirNames)
{
    // Twelve breeders and one flight give the four counts something to show.
    for (int b = 1; b <= 12; ++b)
        insertBreeder(QStringLiteral("Züchter %1").arg(b));
    insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
    start();
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        window->resize(size);
        window->ShowStartBoard();
        window->ShowOverviewCounts();
        window->Form_Resize();
        const QList<int> names = TextLineTops(window->lblZEPoverview);
        const QList<int> counts = TextLineTops(window->lblanz);
        ASSERT_EQ(names.size(), 4) << size.width();
        ASSERT_EQ(counts.size(), 4) << size.width();
        // Each count's line must start within 2 pixels of its name's line.
        for (int line = 0; line < 4; ++line)
            EXPECT_LE(std::abs(names[line] - counts[line]), 2)
                << "line " << line + 1 << " at " << size.width() << "x" << size.height() << ": name at " << names[line]
                << ", count at " << counts[line];
    }
}
