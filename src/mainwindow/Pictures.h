#pragma once
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures of the main window, drawn by the program itself.
QPixmap LogoPicture(const QSize &size);
QPixmap PigeonPicture(const QSize &size);
QPixmap DevicePicture(const QSize &size);
// The heading's mode images, by control name ("ImgStammdaten", "ImgKonstatieren", ...).
QPixmap ModePicture(const QString &name, const QSize &size);

// The size the toolbar's pictures are made in.
inline constexpr QSize ToolbarPictureSize{20, 20};
// The toolbar's image lists by button key: `ToolbarIconsGrau` (grey) and `ToolbarIconsFarbig`.
QHash<QString, QIcon> ToolbarIconsGrau();
QHash<QString, QIcon> ToolbarIconsFarbig();
