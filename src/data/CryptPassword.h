#pragma once
#include <QByteArray>
#include <QString>

// SHA-1 digest of a text taken as its Windows-1252 bytes (one byte per character).
class clsCryptPassword
{
public:
    // The 20 digest bytes in digest order; the caller turns them into hexadecimal digits.
    QByteArray GetPasswordHash(const QString &text) const;
};
