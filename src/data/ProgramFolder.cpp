/*
 * Decides which folder the program keeps its files in and caches that choice in a file-level
 * string. Resolution tries the command line, then CORVANA_FOLDER, then XDG_DATA_HOME or
 * ~/.local/share with "Corvana" appended. Every result is made absolute and cleaned. ProgramFolder
 * resolves lazily with no arguments, so a folder given on the command line only counts if
 * SetProgramFolder is called before the first ProgramFolder or ProgramFile.
 */
#include "data/ProgramFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// Empty means not yet resolved. Setting an empty folder also leads to a fresh resolution on the
// next use.
QString g_programFolder;
}

QString ResolveProgramFolder(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The first --folder option wins. A trailing "--folder" with no value is ignored, and the
        // scan goes on.
        if (arg == QLatin1String("--folder") && i + 1 < arguments.size())
            return QDir::cleanPath(QDir(arguments.at(i + 1)).absolutePath());
        // The 9 is the length of "--folder=".
        if (arg.startsWith(QLatin1String("--folder=")))
            return QDir::cleanPath(QDir(arg.mid(9)).absolutePath());
    }
    const QString env = qEnvironmentVariable("CORVANA_FOLDER");
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are made absolute against the current directory.
    const QString base = dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome;
    return QDir::cleanPath(base + QStringLiteral("/Corvana"));
}

QStringList StripFolderArgument(const QStringList &arguments)
{
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Both the option and the value after it are dropped. A trailing "--folder" is dropped
        // alone.
        if (arg == QLatin1String("--folder")) {
            ++i;
            continue;
        }
        if (arg.startsWith(QLatin1String("--folder=")))
            continue;
        out << arg;
    }
    return out;
}

QString ProgramFolder()
{
    if (g_programFolder.isEmpty())
        g_programFolder = ResolveProgramFolder({});
    return g_programFolder;
}

void SetProgramFolder(const QString &folder)
{
    g_programFolder = QDir::cleanPath(folder);
}

QString ProgramFile(const QString &name)
{
    // Joins the name onto the resolved folder, resolving it first if that has not happened yet.
    return QDir(ProgramFolder()).filePath(name);
}
