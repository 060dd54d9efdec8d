/*
 * Computes the main window's geometry in twips on a LayoutSheet without touching any widget, and
 * converts between twips and pixels. DesignGeometry seeds the sheet, and DockControls places the
 * docked pictures from the window size and bar heights. ApplyMainLayout then sizes each visible
 * block from those docked rectangles, so it has to run after DockControls on the same sheet.
 * Positions are taken as given. A negative or non-finite size is dropped and the previous one
 * kept, so a formula that falls below zero on a small window leaves the control as it was.
 */
#include "mainwindow/MainLayout.h"

#include <QWidget>

#include <cmath>

// Writing through rects[name] creates a zero rectangle for an unknown name, so a control can be
// placed before it has any design geometry.
void LayoutSheet::setLeft(const QString &name, double value)
{
    rects[name].left = value;
}

void LayoutSheet::setTop(const QString &name, double value)
{
    rects[name].top = value;
}

void LayoutSheet::setWidth(const QString &name, double value)
{
    if (value >= 0 && std::isfinite(value))
        rects[name].width = value;
}

void LayoutSheet::setHeight(const QString &name, double value)
{
    if (value >= 0 && std::isfinite(value))
        rects[name].height = value;
}

QHash<QString, TwipRect> DesignGeometry()
{
    // Zero sides belong to the docked pictures and are filled in by DockControls: picUeberschrift
    // brings only its height of 435 and takes its left, top and width from the window.
    return {
        {QStringLiteral("picUeberschrift"), {0, 0, 0, 435}},
        {QStringLiteral("Ueberschrift"), {0, 60, 0, 330}},
        {QStringLiteral("KavroDisp"), {0, 0, 2235, 0}},
        {QStringLiteral("picStammdaten"), {0, 0, 1995, 0}},
        {QStringLiteral("ZListe"), {0, 0, 1695, 2115}},
        {QStringLiteral("TListeUeberschrift"), {0, 2160, 1695, 330}},
        {QStringLiteral("TListe"), {0, 2580, 1695, 2835}},
        {QStringLiteral("EinsatzListe"), {2340, 960, 8205, 1935}},
        {QStringLiteral("Frame_0"), {2340, 3120, 8205, 1275}},
        {QStringLiteral("Frame_1"), {2340, 4500, 8205, 1755}},
        {QStringLiteral("Frame_2"), {210, 6510, 11145, 690}},
        {QStringLiteral("Taubennummer"), {2100, 300, 3000, 330}},
        {QStringLiteral("Zuechtername"), {2100, 300, 3000, 330}},
        {QStringLiteral("Top5Liste"), {0, 900, 11565, 3450}},
        {QStringLiteral("Konstatierliste"), {0, 4405, 11565, 800}},
        {QStringLiteral("ReiseplanListe"), {0, 1200, 11535, 1275}},
        {QStringLiteral("lstTrainingsdaten"), {0, 0, 11535, 5000}},
        {QStringLiteral("PicHintergrund"), {0, 0, 0, 7000}},
        {QStringLiteral("picLogo"), {3960, 480, 4035, 5535}},
        {QStringLiteral("Label1"), {60, 2190, 2805, 465}},
        {QStringLiteral("lblZEPoverview"), {60, 2640, 2835, 3255}},
        {QStringLiteral("lblanz"), {2550, 2640, 1215, 3765}},
    };
}

void DockControls(LayoutSheet &sheet, double topBarHeight, double bottomBarHeight)
{
    // Each docked picture starts where the previous visible one ended. With a 500-twip toolbar and
    // a visible picUeberschrift of 435, PicHintergrund starts at 935. A hidden picUeberschrift is
    // still placed but leaves top at 500.
    double top = topBarHeight;
    for (const QString &name : {QStringLiteral("picUeberschrift"), QStringLiteral("PicHintergrund")}) {
        sheet.setLeft(name, 0);
        sheet.setTop(name, top);
        sheet.setWidth(name, sheet.innerWidth);
        if (sheet.isVisible(name))
            top += sheet.rect(name).height;
    }
    double left = 0;
    // This is computed once, after the top loop, so both side pictures run from below whatever was
    // docked at the top down to the bottom bar. When it goes negative, setHeight keeps their
    // previous heights.
    const double height = sheet.innerHeight - top - bottomBarHeight;
    for (const QString &name : {QStringLiteral("KavroDisp"), QStringLiteral("picStammdaten")}) {
        sheet.setLeft(name, left);
        sheet.setTop(name, top);
        sheet.setHeight(name, height);
        if (sheet.isVisible(name))
            left += sheet.rect(name).width;
    }
}

namespace {
const QString kZListe = QStringLiteral("ZListe");
const QString kTListe = QStringLiteral("TListe");
const QString kTListeUeberschrift = QStringLiteral("TListeUeberschrift");
const QString kPicStammdaten = QStringLiteral("picStammdaten");
const QString kPicUeberschrift = QStringLiteral("picUeberschrift");
const QString kEinsatzListe = QStringLiteral("EinsatzListe");
const QString kFrame0 = QStringLiteral("Frame_0");
const QString kFrame1 = QStringLiteral("Frame_1");
const QString kFrame2 = QStringLiteral("Frame_2");
const QString kTop5Liste = QStringLiteral("Top5Liste");
const QString kKonstatierliste = QStringLiteral("Konstatierliste");
const QString kReiseplanListe = QStringLiteral("ReiseplanListe");
const QString kLstTrainingsdaten = QStringLiteral("lstTrainingsdaten");
const QString kPicHintergrund = QStringLiteral("PicHintergrund");
const QString kPicLogo = QStringLiteral("picLogo");

void layoutMasterData(LayoutSheet &s)
{
    const double W = s.innerWidth;
    const double H = s.innerHeight;
    // picStammdaten's width is set first because the three lists below copy it. With W 12000 and
    // KavroDisp at its design 2235, it becomes 9765.
    s.setWidth(kPicStammdaten, W - s.rect(QStringLiteral("KavroDisp")).width);
    s.setHeight(kZListe, H / 3);
    s.setTop(kTListeUeberschrift, s.rect(kZListe).height + 50);
    s.setWidth(kTListeUeberschrift, s.rect(kPicStammdaten).width);
    s.setTop(kTListe, s.rect(kZListe).height + s.rect(kTListeUeberschrift).height + 100);
    // Each read here comes after the setters above. With H 6000, ZListe is 2000 high, TListe's top
    // is 2000 + 330 + 100 = 2430 and its height is 6000 - 2000 - 330 - 1350 = 2320. At H 2400 the
    // height would be -80, so TListe keeps its old height.
    s.setHeight(kTListe, H - s.rect(kZListe).height - s.rect(kTListeUeberschrift).height - 1350);
    s.setWidth(kZListe, s.rect(kPicStammdaten).width);
    s.setWidth(kTListe, s.rect(kPicStammdaten).width);
}

void layoutBasketing(LayoutSheet &s)
{
    const double W = s.innerWidth;
    const double H = s.innerHeight;
    s.setTop(kEinsatzListe, s.rect(kPicUeberschrift).height + 500);
    s.setWidth(kEinsatzListe, W - s.rect(kEinsatzListe).left);
    s.setHeight(kEinsatzListe, H - 5150);
    // Each frame is stacked 50 twips below the one above it, using the top and height just set, so
    // the order of these steps carries the chain from EinsatzListe down to Frame_2.
    s.setTop(kFrame0, s.rect(kEinsatzListe).top + s.rect(kEinsatzListe).height + 50);
    s.setWidth(kFrame0, W - s.rect(kFrame0).left);
    s.setWidth(QStringLiteral("Taubennummer"),
               s.rect(kFrame0).width - s.rect(QStringLiteral("Taubennummer")).left - 150);
    s.setTop(kFrame1, s.rect(kFrame0).top + s.rect(kFrame0).height + 50);
    s.setWidth(kFrame1, W - s.rect(kFrame1).left);
    s.setWidth(QStringLiteral("Zuechtername"),
               s.rect(kFrame1).width - s.rect(QStringLiteral("Zuechtername")).left - 150);
    s.setTop(kFrame2, s.rect(kFrame1).top + s.rect(kFrame1).height + 50);
}

void layoutClocking(LayoutSheet &s)
{
    s.setTop(kTop5Liste, s.rect(kPicUeberschrift).height + 500);
    s.setWidth(kKonstatierliste, s.outerWidth - 100);
    s.setHeight(kKonstatierliste, s.innerHeight - s.rect(kKonstatierliste).top - 1250);
    s.setWidth(kTop5Liste, s.rect(kKonstatierliste).width);
    s.setLeft(kFrame2, 0);
    s.setHeight(kFrame2, 680);
    s.setTop(kFrame2, s.innerHeight - 1000);
}

void layoutRacePlan(LayoutSheet &s)
{
    s.setWidth(kReiseplanListe, s.innerWidth);
    s.setTop(kReiseplanListe, s.rect(kPicUeberschrift).height + 500);
    s.setHeight(kReiseplanListe, s.innerHeight - s.rect(kReiseplanListe).top);
}

void layoutStartBoard(LayoutSheet &s)
{
    // The logo is placed from the background's new height and from the width DockControls gave it.
    // The labels read the logo's top after it has moved, so they move with it.
    s.setHeight(kPicHintergrund, s.outerHeight - 680);
    s.setTop(kPicLogo, s.rect(kPicHintergrund).height / 2 - 3367);
    s.setLeft(kPicLogo, s.rect(kPicHintergrund).width / 2 - 2000);
    const double logoTop = s.rect(kPicLogo).top;
    s.setTop(QStringLiteral("Label1"), logoTop + 1710);
    s.setTop(QStringLiteral("lblZEPoverview"), logoTop + 2162);
    s.setTop(QStringLiteral("lblanz"), logoTop + 2160);
}
} // namespace

void ApplyMainLayout(LayoutSheet &s)
{
    if (s.isVisible(kPicStammdaten))
        layoutMasterData(s);
    if (s.isVisible(kPicUeberschrift))
        s.setWidth(QStringLiteral("Ueberschrift"), s.innerWidth);
    if (s.isVisible(kEinsatzListe))
        layoutBasketing(s);
    // When both the basketing and clocking blocks are visible, each sets Frame_2's top; the
    // clocking block's value wins because it runs later.
    if (s.isVisible(kKonstatierliste))
        layoutClocking(s);
    if (s.isVisible(kReiseplanListe))
        layoutRacePlan(s);
    if (s.isVisible(kLstTrainingsdaten)) {
        // PicHintergrund is read here, before layoutStartBoard changes its height further down, so
        // the training list takes the height DockControls gave the background.
        s.setWidth(kLstTrainingsdaten, s.rect(kPicHintergrund).width);
        s.setHeight(kLstTrainingsdaten, s.rect(kPicHintergrund).height);
    }
    if (s.isVisible(kPicHintergrund))
        layoutStartBoard(s);
}

int TwipsToPixels(double twips, double dpi)
{
    // 1440 twips make one inch, so at 96 dpi 435 twips give 29 pixels; halves round away from
    // zero.
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

double PixelsToTwips(int pixels, double dpi)
{
    // There is no rounding on the way back, so a round trip can drift: 100 twips at 96 dpi become
    // 7 pixels, which return as 105 twips.
    return pixels * 1440.0 / dpi;
}

double DpiOf(const QWidget *widget)
{
    // A widget reporting zero or a negative DPI gets 96, which keeps the divisions by dpi above
    // away from zero.
    return widget->logicalDpiY() > 0 ? widget->logicalDpiY() : 96.0;
}
