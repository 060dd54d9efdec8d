#pragma once
#include <QHash>
#include <QSet>
#include <QString>

class QWidget;

// Geometry of one control in twips (1440 per inch), relative to its container.
struct TwipRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipRect &) const = default;
};

// What the layout rule of the main window sees and changes: the window's inner and outer size,
// which controls are visible (their own flag, as the mode entries set it) and the geometry of
// every control it reads or moves. Works without any widget.
class LayoutSheet
{
public:
    double innerWidth = 0;
    double innerHeight = 0;
    double outerWidth = 0;
    double outerHeight = 0;

    QHash<QString, TwipRect> rects;
    QSet<QString> visible;

    bool isVisible(const QString &name) const { return visible.contains(name); }
    TwipRect rect(const QString &name) const { return rects.value(name); }

    void setLeft(const QString &name, double value);
    void setTop(const QString &name, double value);
    // A negative size is refused: the control keeps its previous value.
    void setWidth(const QString &name, double value);
    void setHeight(const QString &name, double value);
};

// The design geometry of the controls the rule touches (and the docked pictures' fixed sides).
QHash<QString, TwipRect> DesignGeometry();

// Places the docked pictures: `picUeberschrift` and `PicHintergrund` across the full inner width
// below the visible top-docked bars, `KavroDisp` and `picStammdaten` side by side at the left edge
// down to the bottom bar. `topBarHeight` and `bottomBarHeight` are the heights of the visible
// toolbar and status bar.
void DockControls(LayoutSheet &sheet, double topBarHeight, double bottomBarHeight);

// The Resize rule of the main window: every block whose marker control is visible, in order.
void ApplyMainLayout(LayoutSheet &sheet);

// Twips to device pixels and back at the given dots per inch.
int TwipsToPixels(double twips, double dpi);
double PixelsToTwips(int pixels, double dpi);
// The widget's dots per inch (96 when it reports none).
double DpiOf(const QWidget *widget);
