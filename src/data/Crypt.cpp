/*
 * Scrambles a text into upper-case hexadecimal by XOR with a repeating key and the round number.
 * It then packs the result into blank-separated groups of four behind a check group and a length
 * group. CryptText runs the rounds, WrapCipherText does the grouping, and the password functions
 * chain the two with the fixed key and round count.
 */
#include "data/Crypt.h"

#include "data/Win1252.h"

namespace {

QString hexByte(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

int hexPairValue(const QString &pair)
{
    // Both characters are checked one by one, so a pair such as "G1" or " 1" throws number 13
    // instead of being parsed.
    bool ok = pair.size() == 2;
    for (const QChar c : pair)
        ok = ok && QStringLiteral("0123456789abcdefABCDEF").contains(c);
    if (!ok)
        throw CryptFormatError(RuntimeError::typeMismatch());
    return pair.toInt(nullptr, 16);
}

QString scrambleRound(const QString &text, const QByteArray &key, int round)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const int kc = static_cast<unsigned char>(key.at(i % key.size()));
        const int c = static_cast<unsigned char>(Win1252::encodeChar(text.at(i)));
        // Each character becomes two hexadecimal digits, so each round doubles the length: two
        // rounds turn 3 characters into 12.
        out += hexByte(kc ^ c ^ round);
    }
    return out;
}

// The key position advances once per character given back.
QString unscrambleRound(const QString &text, const QByteArray &key, int roundMask)
{
    QString out;
    for (int i = 0; i < text.size() / 2; ++i) {
        const int kc = static_cast<unsigned char>(key.at(i % key.size()));
        const int b = hexPairValue(text.mid(2 * i, 2));
        out += Win1252::decodeChar(static_cast<unsigned char>(roundMask ^ kc ^ b));
    }
    return out;
}

// The last four digits of "0000" and the squares of m+3, m-3, m+4 and m-2.
QString checkGroup(int missing)
{
    const auto sq = [](int v) { return QString::number(v * v); };
    const QString all = QStringLiteral("0000") + sq(missing + 3) + sq(missing - 3) + sq(missing + 4) + sq(missing - 2);
    return all.right(4);
}

QString wrap(QString t)
{
    // Blanks go in every four characters counting from the end, so only the first group can be
    // short: "ABCDEF" becomes "AB CDEF", and k ends at -2, which makes first "AB".
    int k = int(t.size()) - 4;
    for (; k >= 1; k -= 4)
        t.insert(k, QLatin1Char(' '));
    const QString first = t.left(k + 4);
    const QString rest = t.mid(k + 4).trimmed();
    const int missing = 4 - int(first.size());
    // For "AB", two characters are missing; the squares 25, 1, 36 and 0 give the check group
    // "1360", and the result is "1360 0002 00AB CDEF".
    return checkGroup(missing) + QLatin1Char(' ') + QStringLiteral("%1").arg(missing, 4, 10, QLatin1Char('0'))
           + QLatin1Char(' ') + first.rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ') + rest;
}

QString unwrap(const QString &text)
{
    const QString s = QString(text).remove(QLatin1Char(' '));
    // Once the blanks are gone, the first four characters (the check group) are skipped unread;
    // the next eight are the length group and the padded first group, so "1360000200ABCDEF" gives
    // back "AB" + "CDEF".
    const QString head = s.mid(4, 8);
    const QString rest = s.mid(12);
    bool ok = false;
    const int missing = head.left(4).toInt(&ok);
    if (!ok)
        throw CryptFormatError(RuntimeError::typeMismatch());
    if (missing < 0 || missing > 4)
        throw CryptFormatError(RuntimeError::invalidCall());
    return head.right(4 - missing) + rest;
}

} // namespace

QString CryptText(const QString &text, const QString &key, bool encode, qint32 rounds)
{
    if (text.trimmed().isEmpty() || key.trimmed().isEmpty())
        return QString();
    if (rounds == 0)
        rounds = 1;
    const QByteArray keyBytes = Win1252::encode(key);
    QString current = text;
    for (qint32 round = 1; round <= rounds; ++round) {
        current = encode ? scrambleRound(current, keyBytes, round)
                         : unscrambleRound(current, keyBytes, (rounds + 1) - round);
    }
    return current;
}

QString WrapCipherText(const QString &text, bool encode, bool stripBlanks)
{
    if (text.trimmed().isEmpty())
        return QString();
    if (!encode)
        return unwrap(text);
    return wrap(stripBlanks ? QString(text).remove(QLatin1Char(' ')) : text);
}

QString ScramblePassword(const QString &plain)
{
    return WrapCipherText(CryptText(plain, QString::fromLatin1(PasswordCryptKey), true, PasswordCryptRounds), true, false);
}

QString UnscramblePassword(const QString &stored)
{
    return CryptText(WrapCipherText(stored, false, false), QString::fromLatin1(PasswordCryptKey), false, PasswordCryptRounds);
}

bool IsScrambledPassword(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return false;
    try {
        // A text that unscrambles and scrambles back to itself counts as scrambled; text whose
        // hexadecimal or length group is malformed throws and counts as plain.
        return ScramblePassword(UnscramblePassword(text)).trimmed() == text;
    } catch (const CryptFormatError &) {
        return false;
    }
}
