/*
 * Tests IniFile and its upload-program variant against real files in a TempProgramFolder: how
 * values are parsed and defaulted, how writes rewrite the file while keeping other lines, section
 * removal, Windows-1252 round trips, damaged files and failed writes. The last two tests cover
 * reading again: a read must notice when another process changed the file, and a SettingsReadBatch
 * limits the file check to once per batch while a write still starts from the disk. Several
 * objects may point at one path, and each sees the others' writes.
 */
#include "data/IniFile.h"
#include "data/Win1252.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Builds a settings file whose Options section holds only COM, with the raw bytes given as its
// value.
QByteArray iniWith(const QByteArray &value)
{
    return "[Options]\r\nCOM=" + value + "\r\n";
}

} // namespace

TEST(IniFile, GetLongValueReadsTheStoredText)
{
    const struct
    {
        QByteArray stored; // nothing: key missing
        qint32 defaultValue;
        qint32 expected;
    } cases[] = {
        {{}, 1, 1},             {"0", 1, 1},           {"3", 1, 3},          {"12abc", 0, 12},
        {" 7", 0, 7},           {"2.5", 0, 2},         {"3.5", 0, 4},        {"&H10", 0, 16},
        {"abc", 9, 9},          {"", 9, 9},            {"-5", 0, -5},        {"0.4", 9, 9},
        {"1e3", 0, 1000},       {"2147483647", 0, 2147483647},
        {"2147483648", 9, 9},   {"-99999999999", 9, 9}, {"1e400", 9, 9},      {"&HFFFFFFFF", 0, -1},
    };
    // GetLongValue reads a leading number and ignores trailing text (12abc gives 12), takes &H
    // hexadecimal as a 32-bit value (&HFFFFFFFF gives -1) and exponents (1e3). Halves go to the
    // even neighbour: 2.5 gives 2 and 3.5 gives 4. Zero, a value rounding to zero (0.4), text
    // without digits, an empty value and anything outside 32 bits give the default.
    for (const auto &c : cases) {
        TempProgramFolder folder;
        if (!c.stored.isNull())
            folder.write(QStringLiteral("Corvana.ini"), iniWith(c.stored));
        const IniFile ini(folder.file(QStringLiteral("Corvana.ini")));
        EXPECT_EQ(ini.GetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), c.defaultValue), c.expected)
            << c.stored.constData();
    }
}

TEST(IniFile, GetStringValueGivesTheDefaultOnlyForMissingOrEmptyValues)
{
    TempProgramFolder folder;
    folder.write(QStringLiteral("Corvana.ini"),
                 "[Options]\r\nleer=\r\n  Over =  MC  \r\nquoted=\" a \"\r\nnoequals\r\n[Andere]\r\nOver=LG\r\n");
    const IniFile ini(folder.file(QStringLiteral("Corvana.ini")));
    const QString d = QStringLiteral("dflt");
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Options"), QStringLiteral("leer"), d), d);
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Options"), QStringLiteral("fehlt"), d), d);
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Options"), QStringLiteral("noequals"), d), d);
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Fehlt"), QStringLiteral("Over"), d), d);
    // Section and key match case-blind and blanks around key and value are dropped, but blanks
    // inside quotes survive once the quotes are removed.
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("options"), QStringLiteral("OVER"), d), QStringLiteral("MC"));
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("ANDERE"), QStringLiteral("over"), d), QStringLiteral("LG"));
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Options"), QStringLiteral("quoted"), d), QStringLiteral(" a "));

    // A key written twice: the first counts, and a write changes the one that counts.
    folder.write(QStringLiteral("Twice.ini"), "[Options]\r\nCOM=first\r\nCOM=second\r\n");
    const IniFile twice(folder.file(QStringLiteral("Twice.ini")));
    EXPECT_EQ(twice.GetStringValue(QStringLiteral("Options"), QStringLiteral("COM"), d), QStringLiteral("first"));
    // The write replaces the first COM line, the one that reads use.
    twice.SetStringValue(QStringLiteral("Options"), QStringLiteral("COM"), QStringLiteral("new"));
    EXPECT_EQ(twice.GetStringValue(QStringLiteral("Options"), QStringLiteral("COM"), d), QStringLiteral("new"));

    const IniFile missing(folder.file(QStringLiteral("nicht-da.ini")));
    EXPECT_EQ(missing.GetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), d), d);
    EXPECT_EQ(missing.GetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 4), 4);
    // Reads of a missing file neither create it nor fail, and an IniFile built with no path gives
    // defaults too.
    EXPECT_FALSE(QFile::exists(missing.File()));
    const IniFile unset;
    EXPECT_EQ(unset.GetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), d), d);
}

TEST(IniFile, LongValuesAreCutTo254Characters)
{
    TempProgramFolder folder;
    QByteArray value;
    for (int i = 0; i < 300; ++i)
        value += char('a' + i % 26);
    folder.write(QStringLiteral("Corvana.ini"), "[S]\r\nK=" + value + "\r\n");
    const IniFile ini(folder.file(QStringLiteral("Corvana.ini")));
    // Reading cuts a value to its first 254 characters.
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("S"), QStringLiteral("K"), QString()), QString::fromLatin1(value.left(254)));
}

TEST(IniFile, WritesCreateFileSectionAndKeyAndKeepEverythingElse)
{
    TempProgramFolder folder;
    const IniFile ini(folder.file(QStringLiteral("Corvana.ini")));
    // Writing to a missing file creates it with the section and key, using CRLF line ends.
    ini.SetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), -5);
    EXPECT_EQ(folder.read(QStringLiteral("Corvana.ini")), QByteArray("[Options]\r\nCOM=-5\r\n"));

    folder.write(QStringLiteral("Corvana.ini"),
                 "; Kommentar\r\n[Options]\r\nCOM=3\r\nOver=MC\r\n\r\n[Excel]\r\nFormat=1\r\n");
    // A key found case-blind is rewritten with the spelling of this call (com). A new key goes
    // after its section's last key line, before the blank line, and a new section is appended
    // after a blank line; the comment and the other sections stay byte for byte.
    ini.SetStringValue(QStringLiteral("OPTIONS"), QStringLiteral("com"), QStringLiteral("2"));
    ini.SetStringValue(QStringLiteral("options"), QStringLiteral("Einsetzen"), QStringLiteral("LG"));
    ini.SetStringValue(QStringLiteral("Neu"), QStringLiteral("Key"), QString());
    EXPECT_EQ(folder.read(QStringLiteral("Corvana.ini")),
              QByteArray("; Kommentar\r\n[Options]\r\ncom=2\r\nOver=MC\r\nEinsetzen=LG\r\n\r\n[Excel]\r\nFormat=1\r\n"
                         "\r\n[Neu]\r\nKey=\r\n"));
    // An empty value is written as Key= but reads back as the default.
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Neu"), QStringLiteral("Key"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(IniFile, ClearSectionRemovesOnlyThatSection)
{
    TempProgramFolder folder;
    const QByteArray original = "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n";
    folder.write(QStringLiteral("t.ini"), original);
    const IniFile ini(folder.file(QStringLiteral("t.ini")));
    // Clearing an absent section leaves the bytes unchanged.
    ini.ClearSection(QStringLiteral("Fehlt"));
    EXPECT_EQ(folder.read(QStringLiteral("t.ini")), original);
    // Sections match case-blind, so [A] and [a] both go with their keys while [B] stays.
    ini.ClearSection(QStringLiteral("A"));
    EXPECT_EQ(folder.read(QStringLiteral("t.ini")), QByteArray("[B]\r\ny=2\r\n"));
    ini.Flush();
    // Reads after Flush still see the file as it now stands.
    EXPECT_EQ(ini.GetLongValue(QStringLiteral("B"), QStringLiteral("y"), 0), 2);

    const IniFile missing(folder.file(QStringLiteral("nicht-da.ini")));
    // Clearing a section in a missing file does not create the file.
    missing.ClearSection(QStringLiteral("A"));
    EXPECT_FALSE(QFile::exists(missing.File()));
}

TEST(IniFile, EveryWindows1252CharacterRoundTripsThroughASecondObject)
{
    TempProgramFolder folder;
    QByteArray bytes;
    // Every byte value but zero, CR and LF: starting at 1 leaves out zero, and CR and LF are
    // skipped because a value's line breaks are stored as blanks.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes += char(b);
    }
    const QString values[] = {
        Win1252::decode(bytes),
        QStringLiteral("Züchter's \"Täubchen\" – 100 €"),
        QStringLiteral("  blanks at both ends  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("a=b;c"),
    };
    // Two IniFile objects and the upload variant share one path, so each read must see a change
    // made through another object.
    const IniFile writer(folder.file(QStringLiteral("FTP_Dir.ini")));
    const IniFile reader(folder.file(QStringLiteral("FTP_Dir.ini")));
    const TarnellIniFile tarnell(folder.file(QStringLiteral("FTP_Dir.ini")));
    int n = 0;
    for (const QString &value : values) {
        const QString key = QStringLiteral("Schlüssel%1").arg(n++);
        writer.SetStringValue(QStringLiteral("Sektion Ä"), key, value);
        // The comparison applies the same 254-character cut as reading; sections and keys with
        // umlauts match case-blind in both readers.
        EXPECT_EQ(reader.GetStringValue(QStringLiteral("sektion ä"), key, QString()), value.left(254));
        EXPECT_EQ(tarnell.StringValue(QStringLiteral("SEKTION Ä"), key.toUpper()), value.left(254));
    }
    // Stored as Windows-1252 bytes, not UTF-8.
    EXPECT_TRUE(folder.read(QStringLiteral("FTP_Dir.ini")).contains("[Sektion \xC4]"));
}

TEST(IniFile, LineBreaksInAValueCannotAddKeysOrSections)
{
    TempProgramFolder folder;
    const IniFile ini(folder.file(QStringLiteral("Corvana.ini")));
    ini.SetStringValue(QStringLiteral("Options"), QStringLiteral("Name"), QStringLiteral("x\r\n[Options]\nOver=LG"));
    // No Over key appears: each CR and LF is stored as a blank, so CR LF gives two blanks and the
    // lone LF one.
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(ini.GetStringValue(QStringLiteral("Options"), QStringLiteral("Name"), QString()),
              QStringLiteral("x  [Options] Over=LG"));
}

TEST(IniFile, GarbageFilesGiveDefaultsAndStayWritable)
{
    TempProgramFolder folder;
    // 64 KiB of random bytes, followed by bracket and equals-sign fragments, an unclosed section
    // header and a long run of brackets.
    QByteArray garbage(64 * 1024, '\0');
    for (char &c : garbage)
        c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray samples[] = {garbage, "[[[]]]\r\n=\r\n==\r\n[", "[Options\r\nCOM=3\r\n", QByteArray(5000, '[')};
    for (const QByteArray &content : samples) {
        folder.write(QStringLiteral("Corvana.ini"), content);
        const IniFile ini(folder.file(QStringLiteral("Corvana.ini")));
        // Damaged content gives the default on reading and still takes a write that the next read
        // returns.
        EXPECT_EQ(ini.GetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 1), 1);
        ini.SetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 2);
        EXPECT_EQ(ini.GetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 1), 2);
    }
}

TEST(IniFile, AFailedWriteLeavesTheFileAsItWas)
{
    TempProgramFolder folder;
    const IniFile inMissingFolder(folder.file(QStringLiteral("fehlt/Corvana.ini")));
    // A file in a missing folder is not created, and the write does not throw.
    inMissingFolder.SetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 2);
    EXPECT_FALSE(QFile::exists(inMissingFolder.File()));

    // A path that cannot be replaced (a folder stands there): nothing changes, nothing throws.
    QDir(folder.path()).mkpath(QStringLiteral("Corvana.ini/inner"));
    const IniFile blocked(folder.file(QStringLiteral("Corvana.ini")));
    blocked.SetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 2);
    blocked.ClearSection(QStringLiteral("Options"));
    EXPECT_TRUE(QFileInfo(blocked.File()).isDir());
    // A read of a path that is a folder falls back to the default.
    EXPECT_EQ(blocked.GetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 1), 1);
}

TEST(IniFile, TheUploadProgramsVariantHasNoDefaults)
{
    const struct
    {
        QByteArray stored;
        qint32 expected;
    } cases[] = {{{}, 0}, {"", 0}, {"0", 0}, {"abc", 0}, {"3.5", 4}, {"21", 21}, {"99999999999", 0}};
    // The variant takes no default: a missing, empty, zero, non-numeric or too large value gives
    // 0, and 3.5 rounds to 4.
    for (const auto &c : cases) {
        TempProgramFolder folder;
        if (!c.stored.isNull())
            folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Intervall]\r\nSekunden=" + c.stored + "\r\n");
        const TarnellIniFile ini(folder.file(QStringLiteral("FTP_Dir.ini")));
        EXPECT_EQ(ini.LongValue(QStringLiteral("FTP-Intervall"), QStringLiteral("Sekunden")), c.expected) << c.stored.constData();
        // A missing string key gives an empty string.
        EXPECT_EQ(ini.StringValue(QStringLiteral("FTP-Intervall"), QStringLiteral("fehlt")), QString());
    }
    TempProgramFolder folder;
    const TarnellIniFile ini(folder.file(QStringLiteral("FTP_Dir.ini")));
    ini.setLongValue(QStringLiteral("Last ZIP"), QStringLiteral("Nr"), 7);
    ini.setStringValue(QStringLiteral("Last ZIP"), QStringLiteral("Name"), QStringLiteral("a.zip"));
    // The variant writes names as given and adds keys in call order.
    EXPECT_EQ(folder.read(QStringLiteral("FTP_Dir.ini")), QByteArray("[Last ZIP]\r\nNr=7\r\nName=a.zip\r\n"));
    // Clearing matches the section case-blind; with the only section gone the file reads back
    // empty.
    ini.ClearSection(QStringLiteral("last zip"));
    EXPECT_EQ(folder.read(QStringLiteral("FTP_Dir.ini")), QByteArray());
}

// The upload program and the operator change FTP_Dir.ini while the main program runs: every read
// after such a change sees it, whichever way the file was changed.
TEST(IniFile, AFileChangedByAnotherProgramIsReadAgain)
{
    const struct
    {
        const char *how;
        const char *script; // run in the folder by a second process
        QString expected;
    } cases[] = {
        {"rewritten in place, same size", "printf '[FTP-Upload]\\r\\nServer=host-2\\r\\n' > FTP_Dir.ini", "host-2"},
        {"rewritten in place, same size and modification time",
         "printf '[FTP-Upload]\\r\\nServer=host-3\\r\\n' > FTP_Dir.ini && touch -d @1700000000 FTP_Dir.ini", "host-3"},
        {"replaced by a new file", "printf '[ftp-upload]\\nserver = other\\n' > new.ini && mv new.ini FTP_Dir.ini", "other"},
        {"removed", "rm FTP_Dir.ini", "none"},
    };
    // The two rewrites keep the size, and the second also sets the same modification time again,
    // so a check of size and time alone would see no change. The replacement uses LF line ends,
    // lower-case names and blanks around the equals sign; after removal the read gives the
    // default.
    for (const auto &c : cases) {
        TempProgramFolder folder;
        folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Upload]\r\nServer=host-1\r\n");
        // An old file: the first read's copy is one that a stamp check alone would keep.
        ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), QStringLiteral("@1700000000"),
                                                               folder.file(QStringLiteral("FTP_Dir.ini"))}),
                  0);
        const IniFile ini(folder.file(QStringLiteral("FTP_Dir.ini")));
        ASSERT_EQ(ini.GetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("Server"), QStringLiteral("none")), "host-1");

        QProcess other;
        other.setWorkingDirectory(folder.path());
        // Runs the change in a separate shell in the test folder; the case stops if the shell
        // fails or takes over ten seconds.
        other.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)});
        ASSERT_TRUE(other.waitForFinished(10000) && other.exitCode() == 0) << c.how;
        EXPECT_EQ(ini.GetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("Server"), QStringLiteral("none")), c.expected)
            << c.how;
    }
}

// A batch of reads checks the file once: a change on disk waits for the batch's end. A write
// in the batch starts from the file on disk, so it keeps the other program's change.
TEST(IniFile, ABatchOfReadsChecksTheFileOnce)
{
    TempProgramFolder folder;
    folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Upload]\r\nServer=host-1\r\n");
    const IniFile ini(folder.file(QStringLiteral("FTP_Dir.ini")));
    const auto value = [&ini](const char *key) {
        return ini.GetStringValue(QStringLiteral("FTP-Upload"), QLatin1String(key), QString());
    };
    {
        // The batch lasts until the end of this block.
        const SettingsReadBatch batch;
        EXPECT_EQ(value("Server"), "host-1");
        folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Upload]\r\nServer=host-2\r\n");
        // Inside the batch the first read's copy is used, so host-2 on disk is not seen yet.
        EXPECT_EQ(value("Server"), "host-1");
        // The write reads the disk first, so host-2 stays in the file and User is added; the reads
        // after it see both.
        ini.SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("User"), QStringLiteral("verein42"));
        EXPECT_EQ(value("Server"), "host-2");
        EXPECT_EQ(value("User"), "verein42");
        folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Upload]\r\nServer=host-4\r\n");
        // A later outside change again waits for the batch to end, and the read after the block
        // sees it.
        EXPECT_EQ(value("Server"), "host-2");
    }
    EXPECT_EQ(value("Server"), "host-4");
}
