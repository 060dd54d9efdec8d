/*
 * Converts between QString and single-byte Windows-1252 text, one byte per character each way.
 * Bytes below 0x80 and from 0xA0 up map to the code point of the same value, 0x80..0x9F go through
 * kHighTable, and the line helpers add CR LF when encoding and strip LF or CR LF when decoding.
 */
#include "platform/Win1252.h"

namespace {
// 0x80..0x9F; 0 marks the five undefined positions, which pass through as C1 controls.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}

namespace Win1252 {

QChar decodeChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && kHighTable[byte - 0x80] != 0)
        return QChar(kHighTable[byte - 0x80]);
    return QChar(char16_t(byte));
}

char encodeChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i) {
        if (kHighTable[i] == u)
            return char(0x80 + i);
    }
    // A C1 control whose table slot is 0 decodes to itself, so it encodes back to that same byte
    // and round-trips.
    if (u >= 0x80 && u <= 0x9F && kHighTable[u - 0x80] == 0)
        return char(u);
    return '?';
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(encodeChar(c));
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(decodeChar(static_cast<unsigned char>(b)));
    return out;
}

QByteArray encodeLines(const QStringList &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString &line : lines) {
        for (QChar c : line)
            bytes.append(encodeChar(c));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

QStringList decodeLines(const QByteArray &bytes)
{
    return splitLines(decode(bytes));
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // split always yields at least one element, so last() is safe: "a\r\nb\r\n" splits into "a\r",
    // "b\r", "" and ends as "a", "b", while empty text gives an empty list.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace Win1252
