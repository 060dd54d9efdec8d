/*
 * Hashes a text with SHA-1 over its Windows-1252 bytes and returns the raw digest bytes.
 */
#include "data/CryptPassword.h"

#include "data/Win1252.h"

#include <QCryptographicHash>

QByteArray clsCryptPassword::GetPasswordHash(const QString &text) const
{
    return QCryptographicHash::hash(Win1252::encode(text), QCryptographicHash::Sha1);
}
