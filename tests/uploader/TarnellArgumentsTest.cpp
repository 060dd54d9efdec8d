#include "data/TarnellCommandLine.h"
#include "uploader/TarnellArguments.h"

#include "data/Helpers.h"
#include "data/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Everything the parser decides, as one line, so that a failing case shows the whole outcome.
std::string describe(const TarnellArguments &a)
{
    return QStringLiteral("empty=%1 left=%2 paths=[%3] hidden=%4 passkey=%5 hangup=%6 msgon=%7 zip=%8/%9 name=%10")
        .arg(a.Empty)
        .arg(!a.NothingLeft)
        .arg(a.Paths.join(QLatin1Char('|')))
        .arg(a.HiddenMode)
        .arg(a.PassKeyMode)
        .arg(a.HangUpAfterSend)
        .arg(a.MessagesOn)
        .arg(a.ZipSwitchGiven)
        .arg(a.ZipTicked)
        .arg(a.ArchiveName)
        .toStdString();
}

struct ParseCase
{
    const char *commandLine;
    TarnellArguments expected;
};

TarnellArguments given(QStringList paths, bool hidden = false, bool hangUp = true)
{
    TarnellArguments a;
    a.Empty = false;
    a.NothingLeft = false;
    a.Paths = paths;
    a.HiddenMode = hidden;
    a.HangUpAfterSend = hangUp;
    return a;
}

TarnellArguments with(TarnellArguments a, void (*change)(TarnellArguments &))
{
    change(a);
    return a;
}

} // namespace

TEST(TarnellArguments, ParsesTheCommandLineWordByWord)
{
    TarnellArguments empty;
    TarnellArguments onlyQuotes;
    onlyQuotes.Empty = false;

    const ParseCase cases[] = {
        {"", empty},
        {"  \"  \" ", onlyQuotes},
        // the main program's line
        {"/tmp/P/preisliste.htm Visible=False HangUp=True PassKey=True",
         with(given({"/tmp/P/preisliste.htm"}, true), [](TarnellArguments &a) { a.PassKeyMode = true; })},
        {"/tmp/P/preisliste.htm Visible=False HangUp=False PassKey=True",
         with(given({"/tmp/P/preisliste.htm"}, true, false), [](TarnellArguments &a) { a.PassKeyMode = true; })},
        // paths with blanks are rebuilt, quoted or not; two blanks become one
        {"\"C:\\Eigene Dateien\\preisliste.htm\"", given({"C:\\Eigene Dateien\\preisliste.htm"})},
        {"C:\\Eigene  Dateien\\preisliste.htm", given({"C:\\Eigene Dateien\\preisliste.htm"})},
        {"/home/a/Meine  Dateien/x.htm /b/y z.htm", given({"/home/a/Meine Dateien/x.htm", "/b/y z.htm"})},
        // words before the first path are dropped; a switch does not end a path
        {"vorher /a/b Visible=False c", given({"/a/b c"}, true)},
        {"Visible=False nur Worte", given({}, true)},
        // a word is a switch only when it begins with the switch name
        {"Visible=False /D/Visible/a.htm", given({"/D/Visible/a.htm"}, true)},
        {"/home/op/Visible/a.htm Visible=False", given({"/home/op/Visible/a.htm"}, true)},
        {"HangUp=False X:\\hangup.htm", given({"X:\\hangup.htm"}, false, false)},
        {"/a xVisible=False", given({"/a xVisible=False"})},
        {"visible=FALSE /a", given({"/a"}, true)},
        {"VISIBLE=NO /a", given({"/a"}, false)},
        {"VISIBLE /a", given({"/a"}, false)},
        {"HangUp=0 /a", given({"/a"}, false, true)},
        {"hangup=false /a", given({"/a"}, false, false)},
        {"/a MsgOn=true", with(given({"/a"}), [](TarnellArguments &a) { a.MessagesOn = true; })},
        {"/a MsgOn=yes", given({"/a"})},
        {"/a PassKey=false", given({"/a"})},
        {"/a ZIPIT=TRUE ZipName=Lauf1", with(given({"/a"}), [](TarnellArguments &a) {
             a.ZipSwitchGiven = a.ZipTicked = true;
             a.ArchiveName = "Lauf1";
         })},
        {"/a zipit=no", with(given({"/a"}), [](TarnellArguments &a) { a.ZipSwitchGiven = true; })},
        {"/a ZIPNAME:Lauf", with(given({"/a"}), [](TarnellArguments &a) { a.ArchiveName = "Lauf"; })},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(describe(ParseTarnellCommandLine(QString::fromUtf8(c.commandLine))), describe(c.expected))
            << "command line: " << c.commandLine;
}

TEST(TarnellArguments, SplitsPathsAndNames)
{
    EXPECT_EQ(FileNameOf("/a/b/preisliste.htm"), "preisliste.htm");
    EXPECT_EQ(FileNameOf("preisliste.htm"), "preisliste.htm");
    EXPECT_EQ(FileNameOf("/a/b/"), "");
    EXPECT_EQ(FolderOf("/daten/lauf/preisliste.htm"), "/daten/lauf/");
    EXPECT_EQ(FolderOf("preisliste.htm"), "preisliste.htm");
    EXPECT_EQ(Get_DateiErweiterung("preisliste.htm"), "htm");
    EXPECT_EQ(Get_DateiErweiterung("a.tar.gz"), "tar.gz");
    EXPECT_EQ(Get_DateiErweiterung("README"), "");
    EXPECT_EQ(AddBackslash("/a"), "/a/");
    EXPECT_EQ(AddBackslash("/a/"), "/a/");
}

// The line the main program builds is read back by the upload program as the page to send,
// hidden, with the unscrambled password, on the same program folder, whatever words the
// program folder's path holds.
TEST(TarnellArguments, UnderstandsTheMainProgramsLine)
{
    for (const QString folder : {"/tmp/Mein Programm", "/home/op/Visible", "/home/op/Corvana  Visible/ZipIt=True msgon"}) {
        for (const bool hangUp : {true, false}) {
            const TarnellCommand command = TarnellCommandLine(hangUp, folder, "/opt/corvana/bin");
            EXPECT_EQ(command.program, "/opt/corvana/bin/Tarnell");

            const QStringList argv = QStringList{command.program} + command.arguments;
            EXPECT_EQ(ResolveProgramFolder(argv), folder);
            const TarnellArguments args = ParseTarnellArguments(StripFolderArgument(argv).mid(1));
            EXPECT_EQ(args.Paths, QStringList{folder + "/preisliste.htm"});
            EXPECT_TRUE(args.HiddenMode) << folder.toStdString();
            EXPECT_TRUE(args.PassKeyMode) << folder.toStdString();
            EXPECT_FALSE(args.ZipSwitchGiven) << folder.toStdString();
            EXPECT_FALSE(args.MessagesOn) << folder.toStdString();
            EXPECT_EQ(args.HangUpAfterSend, hangUp);
        }
    }
    // Typed by hand: a quoted path stays whole, unquoted pieces are joined again.
    EXPECT_EQ(ParseTarnellArguments({"/home/a/Meine  Dateien/x.htm", "/b/y", "z.htm", "MsgOn=True"}).Paths,
              (QStringList{"/home/a/Meine  Dateien/x.htm", "/b/y z.htm"}));
}
