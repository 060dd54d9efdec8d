#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Windows-1252 ("ANSI") text: settings files, pages, dumps, printer data and hashed text.
// Characters outside the code page become '?'.
namespace Win1252 {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
char encodeChar(QChar c);
QChar decodeChar(unsigned char byte);

// Text files of lines: every line ends with CR LF.
QByteArray encodeLines(const QStringList &lines);
// The lines of a text file, without their line ends (LF or CR LF); a line break at the very end
// ends the last line and starts no empty one.
QStringList decodeLines(const QByteArray &bytes);
// The same for text that is already decoded.
QStringList splitLines(const QString &text);
}
