#include "mainwindow/Pictures.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
QPixmap blank(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon standardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

const QHash<QString, QStyle::StandardPixmap> &toolbarIconSources()
{
    static const QHash<QString, QStyle::StandardPixmap> sources = {
        {QStringLiteral("Neu"), QStyle::SP_FileIcon},
        {QStringLiteral("Eigenschaften"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Loeschen"), QStyle::SP_TrashIcon},
        {QStringLiteral("Antenne"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Zuordnen"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("RingLoeschen"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("Suchen"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Drucken"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Top25"), QStyle::SP_FileDialogListView},
        {QStringLiteral("AlleEinsetzen"), QStyle::SP_ArrowRight},
        {QStringLiteral("GesetztLoeschen"), QStyle::SP_DialogResetButton},
        {QStringLiteral("EinsatzlisteDruck"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("Fehlende Tauben"), QStyle::SP_MessageBoxQuestion},
    };
    return sources;
}

QPixmap greyed(const QPixmap &pixmap)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}
} // namespace

QPixmap LogoPicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
    gradient.setColorAt(1, QColor(0xC9, 0xD6, 0xE8));
    p.setBrush(gradient);
    p.setPen(QPen(QColor(0x2E, 0x55, 0x8A), 2));
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 12, 12);
    p.setPen(QColor(0x2E, 0x55, 0x8A));
    p.setFont(QFont(QStringLiteral("Sans Serif"), 11, QFont::Bold));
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
    p.drawEllipse(QRectF(118, 38, 5, 5));
    p.setPen(QPen(QColor(0xC0, 0x60, 0x20), 3));
    p.drawLine(QPointF(65, 94), QPointF(62, 112));
    p.drawLine(QPointF(80, 94), QPointF(83, 112));
    return pixmap;
}

QPixmap DevicePicture(const QSize &size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(8, 20, size.width() - 16, size.height() - 28);
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 2));
    p.setBrush(QColor(0xD8, 0xDC, 0xE2));
    p.drawRoundedRect(body, 10, 10);
    p.setBrush(QColor(0x20, 0x30, 0x28));
    p.drawRect(QRectF(body.left() + 12, body.top() + 14, body.width() - 24, body.height() * 0.3));
    p.setPen(QColor(0x60, 0xF0, 0x90));
    p.setFont(QFont(QStringLiteral("Monospace"), 9, QFont::Bold));
    p.drawText(QRectF(body.left() + 12, body.top() + 14, body.width() - 24, body.height() * 0.3), Qt::AlignCenter,
               QStringLiteral("QX4400"));
    p.setPen(QPen(QColor(0x2E, 0x55, 0x8A), 3));
    p.setBrush(Qt::NoBrush);
    const QPointF centre(body.center().x(), body.bottom() - body.height() * 0.28);
    for (int r = 8; r <= 24; r += 8)
        p.drawEllipse(centre, r, r * 0.6);
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 3));
    p.drawLine(QPointF(body.right() - 20, body.top()), QPointF(body.right() - 10, 2));
    return pixmap;
}

QPixmap ModePicture(const QString &name, const QSize &size)
{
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
    for (auto it = toolbarIconSources().begin(); it != toolbarIconSources().end(); ++it)
        icons.insert(it.key(), standardIcon(it.value()));
    return icons;
}

QHash<QString, QIcon> ToolbarIconsGrau()
{
    QHash<QString, QIcon> icons;
    for (auto it = toolbarIconSources().begin(); it != toolbarIconSources().end(); ++it)
        icons.insert(it.key(), QIcon(greyed(standardIcon(it.value()).pixmap(QSize(24, 24)))));
    return icons;
}
