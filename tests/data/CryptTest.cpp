/*
 * Tests the password scrambling. CryptText turns text into hexadecimal digits with the key and a
 * round count, WrapCipherText puts a check group and a length group in front, and ScramblePassword
 * and UnscramblePassword chain the two at two rounds. Further tests carry a scrambled password
 * through FTP_Dir.ini from IniFile to TarnellIniFile, and check that clsCryptPassword hashes the
 * Windows-1252 bytes with SHA-1.
 */
#include "data/Crypt.h"
#include "data/CryptPassword.h"
#include "data/IniFile.h"
#include "data/Win1252.h"
#include "support/TempProgramFolder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QString Key = QStringLiteral("Qarn");

// Every byte value except 0, decoded from Windows-1252, so each character the code page gives goes
// through a round trip.
QString allAnsiCharacters()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    return Win1252::decode(bytes);
}
} // namespace

TEST(Crypt, ScramblingGivesKnownDigitsAndComesBack)
{
    // 'A' ^ 'Q' ^ 1 = 0x11; then '1' ^ 'Q' ^ 2 = 0x62 and '1' ^ 'a' ^ 2 = 0x52.
    EXPECT_EQ(CryptText(QStringLiteral("A"), Key, true, 1), QStringLiteral("11"));
    EXPECT_EQ(CryptText(QStringLiteral("A"), Key, true, 2), QStringLiteral("6252"));
    EXPECT_EQ(CryptText(QStringLiteral("6252"), Key, false, 2), QStringLiteral("A"));
    // "6252" fills one group of four, so the length group is 0000 and the check group is 9164, as
    // in the wrapping table.
    EXPECT_EQ(ScramblePassword(QStringLiteral("A")), QStringLiteral("9164 0000 6252 "));

    const QString texts[] = {QStringLiteral("geheim"), QStringLiteral("Pässwörd'€ mit Blanks "), allAnsiCharacters(),
                             QStringLiteral("x")};
    for (const QString &text : texts) {
        const QString scrambled = CryptText(text, Key, true, 2);
        // Each round doubles the length, from one character to two digits, so two rounds give four
        // digits per character, also for € and umlauts.
        EXPECT_EQ(scrambled.size(), 4 * text.size());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(scrambled).hasMatch());
        EXPECT_EQ(CryptText(scrambled, Key, false, 2), text);
        // Four digits per character always make a multiple of four, so the check and length groups
        // are those for zero padding.
        EXPECT_TRUE(WrapCipherText(scrambled, true, false).startsWith(QStringLiteral("9164 0000 ")));
        EXPECT_EQ(UnscramblePassword(ScramblePassword(text)), text);
    }
    // An odd trailing digit is ignored; 0 rounds count as 1; a negative count changes nothing.
    EXPECT_EQ(CryptText(QStringLiteral("6252F"), Key, false, 2), QStringLiteral("A"));
    EXPECT_EQ(CryptText(QStringLiteral("A"), Key, true, 0), QStringLiteral("11"));
    EXPECT_EQ(CryptText(QStringLiteral("abc"), Key, true, -1), QStringLiteral("abc"));
}

TEST(Crypt, EmptyOrBlankInputGivesEmptyText)
{
    for (const bool encode : {true, false}) {
        EXPECT_EQ(CryptText(QStringLiteral("abc"), QString(), encode, 2), QString());
        EXPECT_EQ(CryptText(QStringLiteral("abc"), QStringLiteral("   "), encode, 2), QString());
        EXPECT_EQ(CryptText(QStringLiteral("  "), Key, encode, 2), QString());
        EXPECT_EQ(WrapCipherText(QStringLiteral("  "), encode, false), QString());
    }
    EXPECT_EQ(ScramblePassword(QString()), QString());
    EXPECT_EQ(UnscramblePassword(QString()), QString());
}

TEST(Crypt, WrappingPutsCheckAndLengthGroupsInFront)
{
    // The length group counts the zeros padded in front to reach a multiple of four (0 to 3), and
    // the check group follows from it: 9164 for none, 4251 for one, 1360 for two, 0491 for three.
    // "abcde" takes three zeros and becomes "000a bcde".
    const struct
    {
        const char *text;
        const char *wrapped;
    } cases[] = {
        {"abcd", "9164 0000 abcd "},
        {"abc", "4251 0001 0abc "},
        {"ab", "1360 0002 00ab "},
        {"a", "0491 0003 000a "},
        {"abcde", "0491 0003 000a bcde"},
        {"abcdefghij", "1360 0002 00ab cdef ghij"},
        {"abcdefghijkl", "9164 0000 abcd efgh ijkl"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(WrapCipherText(QString::fromLatin1(c.text), true, false), QString::fromLatin1(c.wrapped)) << c.text;
        EXPECT_EQ(WrapCipherText(QString::fromLatin1(c.wrapped), false, false), QString::fromLatin1(c.text)) << c.text;
    }
    // The check group is not examined when unwrapping.
    EXPECT_EQ(WrapCipherText(QStringLiteral("XXXX 0002 00ab cdef ghij"), false, false), QStringLiteral("abcdefghij"));
    // A blank is data unless blanks are stripped first.
    EXPECT_EQ(WrapCipherText(QStringLiteral("ab cd"), true, true), WrapCipherText(QStringLiteral("abcd"), true, false));
    // Without stripping, "ab cd" is five characters and takes three padding zeros.
    EXPECT_EQ(WrapCipherText(QStringLiteral("ab cd"), true, false), QStringLiteral("0491 0003 000a b cd"));
}

TEST(Crypt, DamagedStoredTextsAreRefusedWithTheRuntimesErrors)
{
    const struct
    {
        const char *stored;
        int number;
    } cases[] = {
        {"9164 0007 abcd ", 5},  // length group above 4
        {"9164 -001 abcd ", 5},
        {"9164 00x0 abcd ", 13}, // length group no number
        {"9164 0000 62G2 ", 13}, // not hexadecimal
        {"9164  0000   6252", 0}, // blanks are removed before reading
    };
    // A stored text that is accepted must belong to a case without an error number and must give
    // "A"; a refused one must throw CryptFormatError with the case's number.
    for (const auto &c : cases) {
        try {
            const QString plain = UnscramblePassword(QString::fromLatin1(c.stored));
            EXPECT_EQ(c.number, 0) << c.stored;
            EXPECT_EQ(plain, QStringLiteral("A"));
        } catch (const CryptFormatError &e) {
            EXPECT_EQ(e.number(), c.number) << c.stored;
        }
    }
}

TEST(Crypt, PasswordTravelsThroughFtpDirIniToBothPrograms)
{
    // The dialog's IniFile writes the scrambled value; a second IniFile and a TarnellIniFile on
    // the same file must both read back the exact password.
    TempProgramFolder folder;
    const QString password = QStringLiteral("Flug'Tä 2024 €");
    const IniFile dialog(folder.file(QStringLiteral("FTP_Dir.ini")));
    dialog.SetStringValue(QStringLiteral("FTP-Passwort"), QStringLiteral("Passwort"), ScramblePassword(password));

    const IniFile other(folder.file(QStringLiteral("FTP_Dir.ini")));
    EXPECT_EQ(UnscramblePassword(other.GetStringValue(QStringLiteral("FTP-Passwort"), QStringLiteral("Passwort"), QString())),
              password);
    const TarnellIniFile tarnell(folder.file(QStringLiteral("FTP_Dir.ini")));
    EXPECT_EQ(UnscramblePassword(tarnell.StringValue(QStringLiteral("FTP-Passwort"), QStringLiteral("Passwort"))), password);

    // A value written by the original program, without quotes, reads the same.
    folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Passwort]\r\nPasswort=9164 0000 6252 \r\n");
    EXPECT_EQ(UnscramblePassword(tarnell.StringValue(QStringLiteral("FTP-Passwort"), QStringLiteral("Passwort"))),
              QStringLiteral("A"));
}

TEST(CryptPassword, Sha1OverWindows1252Bytes)
{
    const struct
    {
        QString text;
        const char *hex;
    } cases[] = {
        {QString(), "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {QStringLiteral("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {QStringLiteral("ä"), "7e5c0f7aba32cf3e22fd30c4513a21e6d1c3aeff"},
        {QStringLiteral("€"), "c78ebd3c85a39a596d9f5cfd2b8d240bc1b9c125"},
        {QStringLiteral("Pässwörd"), "59d3a7c4103c99f2bc5bc84d90d89483717851fc"},
    };
    // The digest is the raw 20 bytes; "ä" and "€" each hash as a single Windows-1252 byte, and the
    // empty text gives the digest of no input.
    const clsCryptPassword hasher;
    for (const auto &c : cases) {
        const QByteArray digest = hasher.GetPasswordHash(c.text);
        EXPECT_EQ(digest.size(), 20);
        EXPECT_EQ(digest.toHex(), QByteArray(c.hex)) << qPrintable(c.text);
    }
}
