#pragma once
#include <QString>
#include <QStringList>

// What the upload program's command line asks for.
struct TarnellArguments
{
    bool Empty = true;        // the command line, trimmed, is empty
    bool NothingLeft = true;  // nothing is left once the double quotes are removed
    QStringList Paths;        // the files, in the order given
    bool HiddenMode = false;
    bool PassKeyMode = false;
    bool HangUpAfterSend = true;
    bool MessagesOn = false;
    bool ZipSwitchGiven = false;  // the archive box is fixed for the whole run
    bool ZipTicked = false;
    QString ArchiveName;
};

// Words are split at single blanks; a word that begins with a switch name is that switch.
// A path starts with a word that holds ":" or begins with "/", and the words that follow it
// (up to the next path or switch) are its pieces that held blanks.
TarnellArguments ParseTarnellCommandLine(const QString &commandLine);
// The same for the program's arguments: one argument that starts a path and holds blanks (a
// quoted path, or the main program's page) is that path whole; the others are split into words.
TarnellArguments ParseTarnellArguments(const QStringList &arguments);

// The text after the last "/" (the whole text without one).
QString FileNameOf(const QString &path);
// The path up to and including its last "/" (unchanged without one).
QString FolderOf(const QString &path);
// The text after the first "." of a file name; empty when it holds none.
QString Get_DateiErweiterung(const QString &fileName);
