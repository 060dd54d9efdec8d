#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252 ("ANSI") text: settings files, pages, dumps, printer data and hashed text.
// Characters outside the code page become '?'.
namespace Win1252 {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
char encodeChar(QChar c);
QChar decodeChar(unsigned char byte);
}
