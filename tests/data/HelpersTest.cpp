/*
 * Tests the general helpers: mask matching, date conversion, the time stamp, path and file checks,
 * binary file reading and the pedigree file writer, variant-to-text conversion, key and text
 * filters on a line edit, and the wait cursor and window centring. Failures surface as
 * RuntimeError carrying a number, which the tests compare. The widget, cursor and screen tests
 * need a running QApplication.
 */
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/RuntimeError.h"
#include "data/Win1252.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(Helpers, MatchesMask)
{
    // In a mask # takes a digit, & takes letters and digits alike, and every other character must
    // appear as it is.
    const QString line = QStringLiteral("&&&&&&&&-&&-##.##.## ##:##:##.##-###");
    const struct
    {
        const char *value, *mask;
        bool expected;
    } cases[] = {
        {"12", "", false},   {"12", "##", true},   {"1", "##", false},   {"x-1", "&-#", true},
        {"x+1", "&-#", false}, {"", "&&", true},   {"1a", "##", false},  {"123", "##", true},
        {"0123ABCD-7F-05.03.24 14:07:09.37-001", "", false},
    };
    // The rows show that an empty mask matches nothing, an empty value matches any mask, a value
    // shorter than the mask fails, and characters past the mask's end are ignored, as 123 against
    // ## shows.
    for (const auto &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromLatin1(c.value), QString::fromLatin1(c.mask)), c.expected) << c.value << " " << c.mask;
    EXPECT_TRUE(MatchesMask(QStringLiteral("0123ABCD-7F-05.03.24 14:07:09.37-001"), line));
    // A comma where the mask has a literal dot fails, and so does a value cut short before its
    // last digits.
    EXPECT_FALSE(MatchesMask(QStringLiteral("0123ABCD-7F-05.03.24 14:07:09,37-001"), line));
    EXPECT_FALSE(MatchesMask(QStringLiteral("0123ABCD-7F-05.03.24 14:07:09.37-0"), line));
}

TEST(Helpers, ToUsDateTime)
{
    // Day and month swap, leading zeros drop from every field and the hour moves to a 12-hour
    // clock: 14 becomes 2 PM, 00 becomes 12 AM and 12 stays 12 PM.
    EXPECT_EQ(ToUsDateTime(QStringLiteral("05.03.24 14:07:09")), QStringLiteral("3/5/24 2:7:9 PM"));
    EXPECT_EQ(ToUsDateTime(QStringLiteral("31.12.99 00:00:05")), QStringLiteral("12/31/99 12:0:5 AM"));
    EXPECT_EQ(ToUsDateTime(QStringLiteral("01.01.00 12:30:00")), QStringLiteral("1/1/00 12:30:0 PM"));
    // Only the digit positions count: slashes, a dash and x work as separators without error.
    EXPECT_EQ(ToUsDateTime(QStringLiteral("01/01/00-11x30x00")), QStringLiteral("1/1/00 11:30:0 AM"));
    try {
        // A non-digit in a number field throws RuntimeError, whose number the catch compares with
        // 13.
        ToUsDateTime(QStringLiteral("xx.03.24 14:07:09"));
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), 13);
    }
}

TEST(Helpers, NowStamp14IsTheLocalTimeIn24Hours)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString stamp = NowStamp14();
    ASSERT_EQ(stamp.size(), 14);
    // The stamp must parse with the 24-hour yyyyMMddHHmmss format and lie within two seconds of
    // the local time taken before the call.
    const QDateTime parsed = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss"));
    ASSERT_TRUE(parsed.isValid());
    EXPECT_LE(qAbs(parsed.secsTo(before)), 2);
}

TEST(Helpers, PathsAndFiles)
{
    TempProgramFolder folder;
    folder.write(QStringLiteral("a.txt"), "x");
    folder.write(QStringLiteral(".versteckt"), "x");
    folder.write(QStringLiteral("sub/b.txt"), "x");
    // AddBackslash appends a forward slash only when it is missing; an empty path becomes the lone
    // slash.
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp/Daten")), QStringLiteral("/tmp/Daten/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/tmp/Daten/")), QStringLiteral("/tmp/Daten/"));
    EXPECT_EQ(AddBackslash(QString()), QStringLiteral("/"));

    folder.write(QStringLiteral(".cache/c.txt"), "x");
    // FileExists takes every file; ListedFileExists only what a directory listing shows.
    const struct
    {
        QString path;
        bool asFile, withFolders, listed, listedWithFolders;
    } cases[] = {
        {QString(), false, false, false, false},
        {folder.file(QStringLiteral("a.txt")), true, true, true, true},
        {folder.file(QStringLiteral(".versteckt")), true, true, false, false},
        {folder.file(QStringLiteral(".*")), true, true, false, false},
        {folder.file(QStringLiteral(".cache")), false, true, false, false},
        {folder.file(QStringLiteral("*.txt")), true, true, true, true},
        {folder.file(QStringLiteral("?.txt")), true, true, true, true},
        {folder.file(QStringLiteral("*.pdf")), false, false, false, false},
        {folder.file(QStringLiteral("sub")), false, true, false, true},
        {folder.file(QStringLiteral("sub/")), false, true, false, true},
        {folder.file(QStringLiteral("su?")), false, true, false, true},
        {folder.file(QStringLiteral("fehlt.txt")), false, false, false, false},
        {QStringLiteral("/kein/solcher/ordner/a.txt"), false, false, false, false},
    };
    // FileExists also sees dot names and wildcards, and folders count only with the second
    // argument. ListedFileExists skips names beginning with a dot, so .versteckt, .* and .cache
    // never match it, while sub, sub/ and su? match only as folders.
    for (const auto &c : cases) {
        EXPECT_EQ(FileExists(c.path), c.asFile) << qPrintable(c.path);
        EXPECT_EQ(FileExists(c.path, true), c.withFolders) << qPrintable(c.path);
        EXPECT_EQ(ListedFileExists(c.path), c.listed) << qPrintable(c.path);
        EXPECT_EQ(ListedFileExists(c.path, true), c.listedWithFolders) << qPrintable(c.path);
    }
    // The empty path is not the current folder.
    QDir::setCurrent(folder.path());
    EXPECT_FALSE(FileExists(QString(), true));
    // FolderExists is true only for a real folder: a file or an empty path gives false.
    EXPECT_TRUE(FolderExists(folder.file(QStringLiteral("sub"))));
    EXPECT_FALSE(FolderExists(folder.file(QStringLiteral("a.txt"))));
    EXPECT_FALSE(FolderExists(QString()));
}

TEST(Helpers, PedigreeBytesTravelUnchanged)
{
    TempProgramFolder folder;
    QByteArray bytes;
    // i * 7 % 256 runs through every byte value because 7 is odd, so each of the 256 values
    // appears four times in the 1024 bytes.
    for (int i = 0; i < 1024; ++i)
        bytes += char(i * 7 % 256);
    folder.write(QStringLiteral("doc.pdf"), bytes);
    const QByteArray content = ReadFileText(folder.file(QStringLiteral("doc.pdf")));
    EXPECT_EQ(content.size(), bytes.size());

    folder.write(QStringLiteral("Abstammung.pdf"), "older and longer content of a previous viewing");
    // The file is named Abstammung plus the suffix and replaced as a whole: the longer previous
    // content must not survive past the end of the new bytes.
    WritePedigreeFile(folder.path(), content, QStringLiteral(".pdf"));
    EXPECT_EQ(folder.read(QStringLiteral("Abstammung.pdf")), bytes);

    try {
        // A missing file throws RuntimeError, whose number the catch compares with 53.
        ReadFileText(folder.file(QStringLiteral("fehlt.pdf")));
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), 53);
    }
    // A suffix from the database cannot reach another file.
    folder.write(QStringLiteral("Data.mdb"), "db");
    // Slashes are dropped from the suffix, so /../Data.mdb becomes part of the name
    // Abstammung..Data.mdb and the database file keeps its content.
    WritePedigreeFile(folder.path(), content, QStringLiteral("/../Data.mdb"));
    EXPECT_EQ(folder.read(QStringLiteral("Data.mdb")), QByteArray("db"));
    EXPECT_EQ(folder.read(QStringLiteral("Abstammung..Data.mdb")), bytes);

    // A folder standing at the target name makes the write throw.
    QDir(folder.path()).mkpath(QStringLiteral("Abstammung.gif/x"));
    EXPECT_THROW(WritePedigreeFile(folder.path(), content, QStringLiteral(".gif")), RuntimeError);
}

TEST(Helpers, NullToText)
{
    // Null variants, typed or untyped, give an empty string, and the flag trims strings. Numbers
    // use a decimal comma, 12345.07f comes out with just its two decimals, and a date-time reads
    // dd.MM.yyyy HH:mm:ss.
    EXPECT_EQ(NullToText(QVariant(), true), QString());
    EXPECT_EQ(NullToText(QVariant(QMetaType(QMetaType::QString)), false), QString());
    EXPECT_EQ(NullToText(QStringLiteral("  Meier "), true), QStringLiteral("Meier"));
    EXPECT_EQ(NullToText(QStringLiteral("  Meier "), false), QStringLiteral("  Meier "));
    EXPECT_EQ(NullToText(42, false), QStringLiteral("42"));
    EXPECT_EQ(NullToText(1234.5, false), QStringLiteral("1234,5"));
    EXPECT_EQ(NullToText(QVariant::fromValue(12345.07f), false), QStringLiteral("12345,07"));
    EXPECT_EQ(NullToText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), false), QStringLiteral("05.03.2024 14:07:09"));
}

TEST(Helpers, KeyAndChangeFilters)
{
    const QString digits = QStringLiteral("1234567890");
    const struct
    {
        int key, expected;
    } keys[] = {{8, 8}, {'5', '5'}, {'a', 0}, {',', 0}, {0, 0}, {-3, 0}, {0x10000, 0}};
    for (const auto &c : keys) {
        int key = c.key;
        // FilterKeyAscii keeps backspace (8) and the allowed characters and sets every other key
        // to 0, including negative codes and codes beyond 16 bits.
        FilterKeyAscii(digits, key);
        EXPECT_EQ(key, c.expected) << c.key;
    }

    QLineEdit box;
    InstallCharFilter(&box, digits);
    box.setText(QStringLiteral("12a4")); // a paste with a letter
    // A change with a forbidden character falls back to the last accepted text, which is empty
    // here and 25 after the next accepted change.
    EXPECT_EQ(box.text(), QString());
    box.setText(QStringLiteral("25"));
    EXPECT_EQ(box.text(), QStringLiteral("25"));
    box.setText(QStringLiteral("25x"));
    EXPECT_EQ(box.text(), QStringLiteral("25"));
    // The filter's busy flag must be clear once setText returns.
    EXPECT_FALSE(Global::TextFilterBusy);

    box.setText(QString());
    // Typed keys pass the same filter: the letter and the minus are dropped, and backspace still
    // works.
    QTest::keyClicks(&box, QStringLiteral("1a2-3"));
    EXPECT_EQ(box.text(), QStringLiteral("123"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("12"));

    SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), QStringLiteral("12"));
    // A null widget must be accepted without a crash.
    SelectAllText(nullptr);
}

TEST(Helpers, MousePointerAndCentring)
{
    // Two calls with 11 still leave just one wait cursor, since a single call with 0 removes the
    // override completely.
    SetMousePointer(11);
    SetMousePointer(11);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetMousePointer(0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QWidget window;
    window.resize(200, 100);
    // CenterForm centres the frame on the screen within two pixels and leaves the window hidden.
    CenterForm(&window);
    const QRect screen = window.screen()->geometry();
    EXPECT_NEAR(window.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(window.frameGeometry().center().y(), screen.center().y(), 2);
    EXPECT_FALSE(window.isVisible());
    QWidget huge;
    huge.resize(screen.width() * 3, screen.height() * 3);
    // With the second argument, a window larger than the screen is placed at the screen's
    // top-left, fits inside the available area and is shown.
    CenterForm(&huge, true);
    EXPECT_EQ(huge.pos(), screen.topLeft());
    EXPECT_TRUE(window.screen()->availableGeometry().contains(huge.frameGeometry()));
    EXPECT_TRUE(huge.isVisible());
}
