/*
 * Turns the upload program's command line into TarnellArguments. Both entry points only build the
 * word list. parseWords then reads switches wherever they stand, starts a path at each path word
 * and joins the plain words after it with blanks. Plain words before the first path are dropped.
 */
#include "uploader/TarnellArguments.h"

namespace {

// The whole word is compared without regard to case: "Visible=false" hides the window, but
// "VISIBLE=NO" does not.
bool isTrue(const QString &word, const char *expected)
{
    return word.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// Applies the first switch word found in the word; false when it holds none.
bool applySwitch(const QString &word, TarnellArguments &args)
{
    // A word counts as a switch as soon as it begins with a name, so "VISIBLEX" is taken as
    // VISIBLE and leaves the window shown. ZIPNAME skips the name and the one character after it,
    // so "ZIPNAME=RESULT" gives "RESULT".
    static const char *const switchWords[] = {"VISIBLE", "PASSKEY", "HANGUP", "ZIPIT", "ZIPNAME", "MSGON"};
    for (const char *switchWord : switchWords) {
        const QLatin1String name(switchWord);
        if (!word.startsWith(name, Qt::CaseInsensitive))
            continue;
        if (name == QLatin1String("VISIBLE"))
            args.HiddenMode = isTrue(word, "VISIBLE=FALSE");
        else if (name == QLatin1String("PASSKEY"))
            args.PassKeyMode = isTrue(word, "PASSKEY=TRUE");
        else if (name == QLatin1String("HANGUP"))
            args.HangUpAfterSend = !isTrue(word, "HANGUP=FALSE");
        else if (name == QLatin1String("ZIPIT")) {
            args.ZipSwitchGiven = true;
            args.ZipTicked = isTrue(word, "ZIPIT=TRUE");
        } else if (name == QLatin1String("ZIPNAME"))
            args.ArchiveName = word.mid(name.size() + 1);
        else
            args.MessagesOn = isTrue(word, "MSGON=TRUE");
        return true;
    }
    return false;
}

bool startsPath(const QString &word)
{
    return word.contains(QLatin1Char(':')) || word.startsWith(QLatin1Char('/'));
}

TarnellArguments parseWords(const QString &wholeLine, const QStringList &words)
{
    TarnellArguments args;
    QString text = wholeLine.trimmed();
    args.Empty = text.isEmpty();
    text.remove(QLatin1Char('"'));
    args.NothingLeft = text.trimmed().isEmpty();

    QString current;
    bool inPath = false;
    for (const QString &word : words) {
        if (applySwitch(word, args))
            continue;
        if (startsPath(word)) {
            if (inPath)
                args.Paths << current;
            current = word;
            inPath = true;
        } else if (inPath) {
            current += QLatin1Char(' ') + word;
        }
        // Trimming after each word collapses runs of blanks: the words "C:/My", "" and "Files"
        // give "C:/My Files".
        current = current.trimmed();
    }
    if (inPath)
        args.Paths << current;
    return args;
}

} // namespace

TarnellArguments ParseTarnellCommandLine(const QString &commandLine)
{
    // Quotes are removed only from the words. The whole line keeps them, so Empty and NothingLeft
    // can differ. The added blank yields one empty last word, which changes nothing.
    QString text = commandLine;
    text.remove(QLatin1Char('"'));
    return parseWords(commandLine, (text.trimmed() + QLatin1Char(' ')).split(QLatin1Char(' ')));
}

TarnellArguments ParseTarnellArguments(const QStringList &arguments)
{
    QStringList words;
    for (QString argument : arguments) {
        argument.remove(QLatin1Char('"'));
        const QString trimmed = argument.trimmed();
        if (startsPath(trimmed) && trimmed.contains(QLatin1Char(' ')))
            words << trimmed;
        else
            words << argument.split(QLatin1Char(' '));
    }
    // An empty argument list joins to an empty line, so Empty is set.
    return parseWords(arguments.join(QLatin1Char(' ')), words);
}

QString FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.left(slash + 1);
}

QString Get_DateiErweiterung(const QString &fileName)
{
    // The first dot counts: "a.tar.gz" gives "tar.gz".
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}
