/*
 * Draws the main window's pictures with QPainter and builds the toolbar's two image lists. Each
 * toolbar key maps to a ToolbarPicture. toolbarPicture first makes sure an icon theme is chosen
 * (once per process), then takes the first theme icon found, with a smaller theme badge drawn over
 * its lower right where one is named. Where the theme has none of its names, it uses the picture
 * the program draws or borrows from the widget style. The coloured list holds these icons as they
 * are; the grey list renders each at ToolbarPictureSize and strips its colour pixel by pixel.
 */
#include "mainwindow/Pictures.h"

#include <QApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStyle>

namespace {
// A new QPixmap's content is undefined, so every picture here starts from one filled transparent.
QPixmap blank(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon standardIcon(QStyle::StandardPixmap which)
{
    // Needs a QApplication, since the style is asked each time.
    return QApplication::style()->standardIcon(which);
}

QPixmap greyed(const QPixmap &pixmap)
{
    // Converting to ARGB32 lets each scan line be read as QRgb values, whatever format the source
    // had.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray weights red, green and blue as 11, 16 and 5 in 32; pure red (255, 0, 0)
            // becomes grey 87. Alpha is kept, so transparent edges stay transparent.
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

// The desktop names its icon theme; where it names none (a bare window system), one of the
// freedesktop themes the system has installed serves.
void useDesktopIconTheme()
{
    // The static flag makes this run once per process; later calls return at once, even when no
    // theme was found.
    static bool done = false;
    if (done)
        return;
    done = true;
    // A theme the desktop set is kept; "hicolor", the freedesktop fallback theme, counts as none.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    // Each "icons" folder under the generic data locations that is not yet searched is added to
    // the search path.
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
        if (!paths.contains(folder))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    // The four themes are tried in this order, and the first with an index.theme in any search
    // folder wins. If none has one, the theme name stays as it was.
    for (const QString &theme : {QStringLiteral("Adwaita"), QStringLiteral("breeze"), QStringLiteral("oxygen"), QStringLiteral("Tango")})
        for (const QString &folder : paths)
            if (QFileInfo::exists(folder + QLatin1Char('/') + theme + QStringLiteral("/index.theme"))) {
                QIcon::setThemeName(theme);
                return;
            }
}

// A printer with a sheet coming out; a coloured badge tells the print keys apart.
QIcon printerPicture(const QColor &badge)
{
    QPixmap pixmap = blank(QSize(24, 24));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangles below lie on half pixels, so the 1 px pen lines fall on whole pixels.
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 2.5, 11, 8));
    p.setBrush(QColor(0x8A, 0x90, 0x9A));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 15.5, 11, 6));
    // Drucken passes an invalid QColor, so its printer has no badge.
    if (badge.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(badge);
        // A 9 px dot in the lower right corner, over the sheet coming out.
        p.drawEllipse(QRectF(15, 14, 9, 9));
    }
    return QIcon(pixmap);
}

// The pigeon crossed out: the birds that did not come home.
QIcon missingBirdsPicture()
{
    // A 24x18 pigeon, drawn 3 px down, sits centred in the 24x24 square: (24 - 18) / 2 = 3.
    QPixmap pixmap = PigeonPicture(QSize(24, 18));
    QPixmap square = blank(QSize(24, 24));
    QPainter p(&square);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 3, pixmap);
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2.5));
    p.drawLine(QPointF(4, 4), QPointF(20, 20));
    p.drawLine(QPointF(20, 4), QPointF(4, 20));
    return QIcon(square);
}

// Each key's picture: the standard names of the icon theme, first found first; the program's
// own picture where the theme has none of them.
struct ToolbarPicture
{
    QStringList themeNames;
    std::function<QIcon()> own;
    // Empty means no badge; it is also skipped when the theme lacks it.
    QString badge = {}; // a second theme picture, small in the lower right corner
};

const QHash<QString, ToolbarPicture> &toolbarPictures()
{
    // Each entry gets a callable that asks the style only when the theme has none of its names.
    const auto style = [](QStyle::StandardPixmap which) { return [which] { return standardIcon(which); }; };
    // Built once, on the first call, and shared by both image lists.
    static const QHash<QString, ToolbarPicture> pictures = {
        {QStringLiteral("Neu"), {{QStringLiteral("document-new")}, style(QStyle::SP_FileIcon)}},
        {QStringLiteral("Eigenschaften"), {{QStringLiteral("document-properties")}, style(QStyle::SP_FileDialogDetailedView)}},
        {QStringLiteral("Loeschen"), {{QStringLiteral("edit-delete")}, style(QStyle::SP_TrashIcon)}},
        {QStringLiteral("Antenne"), {{QStringLiteral("network-wireless")}, style(QStyle::SP_DriveNetIcon)}},
        {QStringLiteral("Zuordnen"), {{QStringLiteral("insert-link")}, style(QStyle::SP_DialogApplyButton)}},
        {QStringLiteral("RingLoeschen"), {{QStringLiteral("list-remove")}, style(QStyle::SP_DialogDiscardButton)}},
        {QStringLiteral("Suchen"), {{QStringLiteral("edit-find")}, style(QStyle::SP_FileDialogContentsView)}},
        {QStringLiteral("Drucken"), {{QStringLiteral("document-print")}, [] { return printerPicture(QColor()); }}},
        // The latest arrivals, straight to the printer: beside the rank list's printer, the
        // printer with the picture of what is recent.
        {QStringLiteral("Top25"),
         {{QStringLiteral("document-print")}, [] { return printerPicture(QColor(0x2E, 0xA0, 0x40)); },
          QStringLiteral("document-open-recent")}},
        {QStringLiteral("AlleEinsetzen"), {{QStringLiteral("edit-select-all")}, style(QStyle::SP_ArrowRight)}},
        {QStringLiteral("GesetztLoeschen"),
         {{QStringLiteral("edit-clear-all"), QStringLiteral("edit-clear")}, style(QStyle::SP_DialogResetButton)}},
        {QStringLiteral("EinsatzlisteDruck"),
         {{QStringLiteral("document-print-preview")}, [] { return printerPicture(QColor(0x2E, 0x55, 0x8A)); }}},
        {QStringLiteral("Fehlende Tauben"), {{QStringLiteral("appointment-missed")}, missingBirdsPicture}},
    };
    return pictures;
}

QIcon toolbarPicture(const ToolbarPicture &picture)
{
    useDesktopIconTheme();
    for (const QString &name : picture.themeNames) {
        if (!QIcon::hasThemeIcon(name))
            continue;
        // With no badge, or a badge the theme lacks, the plain theme icon is returned with all its
        // sizes.
        if (picture.badge.isEmpty() || !QIcon::hasThemeIcon(picture.badge))
            return QIcon::fromTheme(name);
        QPixmap pixmap = QIcon::fromTheme(name).pixmap(ToolbarPictureSize);
        QPainter p(&pixmap);
        // The badge is 3/5 of the width: 20 * 3 / 5 = 12 px, drawn at (8, 8) so it fills the lower
        // right 12x12.
        const int badge = ToolbarPictureSize.width() * 3 / 5;
        p.drawPixmap(ToolbarPictureSize.width() - badge, ToolbarPictureSize.height() - badge,
                     QIcon::fromTheme(picture.badge).pixmap(badge, badge));
        return QIcon(pixmap);
    }
    // Only reached when none of the theme names exists.
    return picture.own();
}

} // namespace

QPixmap LogoPicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from top to bottom over the full height.
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
    gradient.setColorAt(1, QColor(0xC9, 0xD6, 0xE8));
    p.setBrush(gradient);
    p.setPen(QPen(QColor(0x2E, 0x55, 0x8A), 2));
    // Inset by 1 px, so the 2 px pen stays inside the pixmap.
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 12, 12);
    p.setPen(QColor(0x2E, 0x55, 0x8A));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 11, QFont::Bold));
    // The short name fills the top third; the program name below fills the middle half, from 1/3
    // to 5/6 of the height.
    p.drawText(QRect(0, 8, size.width(), size.height() / 3), Qt::AlignCenter, QStringLiteral("KAVRO"));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 24, QFont::Bold));
    p.drawText(QRect(0, size.height() / 3, size.width(), size.height() / 2), Qt::AlignCenter, QStringLiteral("Corvana"));
    return pixmap;
}

QPixmap PigeonPicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The pigeon is drawn on a 160x120 grid. For 24x18 both factors are 0.15, so its proportions
    // hold; a size that is not 4:3 stretches it.
    p.scale(size.width() / 160.0, size.height() / 120.0);
    p.setPen(QPen(QColor(0x30, 0x30, 0x40), 2));
    p.setBrush(QColor(0xB8, 0xC4, 0xD4));
    QPainterPath tail;
    tail.moveTo(30, 70);
    tail.lineTo(2, 62);
    tail.lineTo(6, 86);
    tail.closeSubpath();
    p.drawPath(tail);
    p.drawEllipse(QRectF(25, 50, 90, 45));       // body
    p.drawEllipse(QRectF(100, 28, 34, 32));      // head
    p.setBrush(QColor(0x8A, 0x99, 0xB0));
    QPainterPath wing;
    wing.moveTo(45, 62);
    // The curve runs back to its start on closing, which makes the wing's lower edge straight.
    wing.cubicTo(60, 20, 95, 30, 100, 58);
    wing.closeSubpath();
    p.drawPath(wing);
    p.setBrush(QColor(0xE0, 0x90, 0x30));
    QPainterPath beak;
    beak.moveTo(133, 42);
    beak.lineTo(148, 47);
    beak.lineTo(132, 50);
    beak.closeSubpath();
    p.drawPath(beak);
    p.setBrush(Qt::black);
    // The eye.
    p.drawEllipse(QRectF(118, 38, 5, 5));
    p.setPen(QPen(QColor(0xC0, 0x60, 0x20), 3));
    // Two legs, below the body ellipse that ends at 95 on the grid.
    p.drawLine(QPointF(65, 94), QPointF(62, 112));
    p.drawLine(QPointF(80, 94), QPointF(83, 112));
    return pixmap;
}

QPixmap DevicePicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The body leaves 8 px at each side and at the bottom, and 20 px at the top for the antenna.
    // At 120x100 it is (8, 20, 104, 72).
    const QRectF body(8, 20, size.width() - 16, size.height() - 28);
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 2));
    p.setBrush(QColor(0xD8, 0xDC, 0xE2));
    p.drawRoundedRect(body, 10, 10);
    p.setBrush(QColor(0x20, 0x30, 0x28));
    // The screen is inset 12 px at the sides and 14 px from the top, 30% of the body's height
    // tall; the text below uses the same rectangle.
    p.drawRect(QRectF(body.left() + 12, body.top() + 14, body.width() - 24, body.height() * 0.3));
    p.setPen(QColor(0x60, 0xF0, 0x90));
    p.setFont(QFont(QStringLiteral("Monospace"), 9, QFont::Bold));
    p.drawText(QRectF(body.left() + 12, body.top() + 14, body.width() - 24, body.height() * 0.3), Qt::AlignCenter,
               QStringLiteral("QX4400"));
    p.setPen(QPen(QColor(0x2E, 0x55, 0x8A), 3));
    p.setBrush(Qt::NoBrush);
    // Three rings, with radii 8, 16 and 24, flattened to 0.6 of their width, centred 28% of the
    // body's height above its bottom.
    const QPointF centre(body.center().x(), body.bottom() - body.height() * 0.28);
    for (int r = 8; r <= 24; r += 8)
        p.drawEllipse(centre, r, r * 0.6);
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 3));
    // The antenna runs from near the body's top right corner up to 2 px below the top edge.
    p.drawLine(QPointF(body.right() - 20, body.top()), QPointF(body.right() - 10, 2));
    return pixmap;
}

QPixmap ModePicture(const QString &name, const QSize &size)
{
    // A name not listed here gets the style's file icon.
    static const QHash<QString, QStyle::StandardPixmap> sources = {
        {QStringLiteral("ImgStammdaten"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("ImgKonstatieren"), QStyle::SP_MediaPlay},
        {QStringLiteral("ImgEinsetzen"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("ImgFlugListe"), QStyle::SP_FileDialogListView},
    };
    return standardIcon(sources.value(name, QStyle::SP_FileIcon)).pixmap(size);
}

QHash<QString, QIcon> ToolbarIconsFarbig()
{
    QHash<QString, QIcon> icons;
    // toolbarPictures returns the same static table on each call, so begin and end belong to one
    // container. Every call rebuilds all icons.
    for (auto it = toolbarPictures().begin(); it != toolbarPictures().end(); ++it)
        icons.insert(it.key(), toolbarPicture(it.value()));
    return icons;
}

QHash<QString, QIcon> ToolbarIconsGrau()
{
    QHash<QString, QIcon> icons;
    for (auto it = toolbarPictures().begin(); it != toolbarPictures().end(); ++it)
        icons.insert(it.key(), QIcon(greyed(toolbarPicture(it.value()).pixmap(ToolbarPictureSize))));
    return icons;
}
