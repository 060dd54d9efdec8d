#pragma once
#include "data/RuntimeError.h"

#include <QString>
#include <QtGlobal>

// Reversible scrambling of the stored FTP password (FTP_Dir.ini, [FTP-Passwort] Passwort).
// Both programs use the same key and two rounds:
//   store: WrapCipherText(CryptText(password, PasswordCryptKey, true, 2), true, false)
//   read:  CryptText(WrapCipherText(stored, false, false), PasswordCryptKey, false, 2)
// ScramblePassword / UnscramblePassword do exactly that.

inline constexpr char PasswordCryptKey[] = "Qarn";
inline constexpr qint32 PasswordCryptRounds = 2;

// A stored text that cannot be unscrambled or unwrapped: number 13 (not hexadecimal) or
// 5 (length group out of range).
class CryptFormatError : public RuntimeError
{
public:
    explicit CryptFormatError(const RuntimeError &e) : RuntimeError(e) {}
};

// encode true scrambles into upper-case hexadecimal digits (each round doubles the length),
// false unscrambles. rounds 0 counts as 1; a negative count returns the text unchanged.
// "" when the text or the key is empty or blank. Throws CryptFormatError when unscrambling
// meets two characters that are no hexadecimal number.
QString CryptText(const QString &text, const QString &key, bool encode, qint32 rounds);

// encode true wraps into "check length first rest..." groups of four; false unwraps.
// stripBlanks removes every blank from the text before wrapping.
// "" when the text is empty or blank. Throws CryptFormatError when the length group is no
// number from 0 to 4.
QString WrapCipherText(const QString &text, bool encode, bool stripBlanks);

// The two steps above in the order both programs use them for the FTP password.
QString ScramblePassword(const QString &plain);
QString UnscramblePassword(const QString &stored);
// True when `stored` is what ScramblePassword gives for some password (blanks at the ends aside),
// so that a password kept as plain text can be told from a scrambled one.
bool IsScrambledPassword(const QString &stored);
