// The Resize handler of the main window: the docked bars, then the layout rule (MainLayout).
#include "mainwindow/frmMain.h"

#include "mainwindow/MainLayout.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"

#include <QResizeEvent>

namespace {
// The controls whose visibility the rule and the docking test.
const QStringList &markerNames()
{
    // Built once; these are the names whose shown state is copied into sheet.visible.
    static const QStringList names = {QStringLiteral("picStammdaten"), QStringLiteral("picUeberschrift"),
                                      QStringLiteral("EinsatzListe"), QStringLiteral("Konstatierliste"),
                                      QStringLiteral("ReiseplanListe"), QStringLiteral("lstTrainingsdaten"),
                                      QStringLiteral("PicHintergrund"), QStringLiteral("KavroDisp")};
    return names;
}
} // namespace

// Lays the window out in twips. It reads each design control's pixel rectangle into a LayoutSheet,
// lets DockControls and ApplyMainLayout rewrite the rectangles, then writes them back as pixels.
void frmMain::Form_Resize()
{
    const double dpi = DpiOf(this);
    const QHash<QString, TwipRect> design = DesignGeometry();
    QHash<QString, QWidget *> controls;
    LayoutSheet sheet;
    sheet.innerWidth = PixelsToTwips(m_client->width(), dpi);
    sheet.innerHeight = PixelsToTwips(m_client->height(), dpi);
    sheet.outerWidth = PixelsToTwips(frameGeometry().width(), dpi);
    sheet.outerHeight = PixelsToTwips(frameGeometry().height(), dpi);
    for (auto it = design.begin(); it != design.end(); ++it) {
        QWidget *control = m_client->findChild<QWidget *>(it.key());
        // A design name with no widget under m_client is skipped, so the layout neither reads nor
        // moves it.
        if (!control)
            continue;
        controls.insert(it.key(), control);
        const QRect r = control->geometry();
        sheet.rects.insert(it.key(), {PixelsToTwips(r.x(), dpi), PixelsToTwips(r.y(), dpi), PixelsToTwips(r.width(), dpi),
                                      PixelsToTwips(r.height(), dpi)});
    }
    // Only shown markers enter sheet.visible; a marker with no widget counts as hidden.
    for (const QString &name : markerNames())
        if (IsShown(controls.value(name)))
            sheet.visible.insert(name);

    // A hidden bar takes no room: its height enters the docking as 0.
    const int barHeight = IsShown(ToolBar) ? ToolBar->height() : 0;
    const int statusHeight = IsShown(StatusBar) ? StatusBar->height() : 0;
    // Both bars span the client width, and the status bar sits on the bottom edge, whether shown
    // or not.
    ToolBar->setGeometry(0, 0, m_client->width(), ToolBar->height());
    StatusBar->setGeometry(0, m_client->height() - StatusBar->height(), m_client->width(), StatusBar->height());
    DockControls(sheet, PixelsToTwips(barHeight, dpi), PixelsToTwips(statusHeight, dpi));
    ApplyMainLayout(sheet);

    // Each found control gets its rectangle back, converted at the same dpi used to read it.
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const TwipRect r = sheet.rect(it.key());
        it.value()->setGeometry(TwipsToPixels(r.left, dpi), TwipsToPixels(r.top, dpi), TwipsToPixels(r.width, dpi),
                                TwipsToPixels(r.height, dpi));
    }
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Runs after the base handler so the layout uses the new client size.
    Form_Resize();
}
