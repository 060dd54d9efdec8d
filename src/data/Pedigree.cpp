/*
 * Keeps one pedigree document per ring number in TAbstammung as raw bytes, with its extension kept
 * separately in Tauben.Abstammungbez. The document can be stored, loaded, moved to a new number or
 * deleted. For viewing, it is written into a private per-user temporary folder and handed to the
 * desktop's associated application. A file-level std::function can replace that desktop call.
 */
#include "data/Pedigree.h"

#include "data/BoundSql.h"
#include "data/Helpers.h"
#include "data/RuntimeError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

namespace {
// While empty, OpenWithLinkedApp goes to QDesktopServices.
DocumentOpener g_opener;
} // namespace

QString PedigreeExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name is searched, so a dot in a folder name is ignored. For example,
    // "scan.v2.pdf" gives ".pdf", "notes" gives "", and "name." gives ".".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool HasPedigree(const QString &nummer)
{
    return ScalarBound(QStringLiteral("SELECT COUNT(*) FROM TAbstammung WHERE TID = ?"), {nummer}).toInt() > 0;
}

void StorePedigree(const QString &nummer, const QByteArray &content)
{
    // ON CONFLICT (TID) needs TID to be unique. A second store for the same number therefore
    // overwrites the bytes in place. The extension in Tauben is not touched here.
    ExecBound(QStringLiteral("INSERT INTO TAbstammung (TID, Abstammung) VALUES (?, ?) "
                             "ON CONFLICT (TID) DO UPDATE SET Abstammung = excluded.Abstammung"),
              {nummer, content});
}

std::optional<PedigreeDocument> LoadPedigree(const QString &nummer)
{
    // The inner join returns no row when no pigeon carries this number, even if a document is
    // stored under it, and the result is then nullopt.
    QSqlQuery row = ExecBound(QStringLiteral("SELECT TAbstammung.Abstammung, Tauben.Abstammungbez "
                                             "FROM TAbstammung JOIN Tauben ON TAbstammung.TID = Tauben.Nummer "
                                             "WHERE TAbstammung.TID = ?"),
                              {nummer});
    if (!row.next())
        return std::nullopt;
    return PedigreeDocument{row.value(0).toByteArray(), row.value(1).toString()};
}

void MovePedigree(const QString &from, const QString &to)
{
    if (from == to || !HasPedigree(from))
        return;
    // The delete clears the way because TID is unique. Without it, the UPDATE would collide with a
    // document already stored under `to`. When the numbers differ only in case, such as "de12" and
    // "DE12", the row is renamed in place.
    if (from.compare(to, Qt::CaseInsensitive) != 0) // a document left under the new number belongs to nobody
        ExecBound(QStringLiteral("DELETE FROM TAbstammung WHERE TID = ?"), {to});
    ExecBound(QStringLiteral("UPDATE TAbstammung SET TID = ? WHERE TID = ?"), {to, from});
}

void DeletePedigree(const QString &nummer)
{
    // Both the extension and the document go. A number without a pigeon only loses its document
    // row.
    ExecBound(QStringLiteral("UPDATE Tauben SET Abstammungbez = '' WHERE Nummer = ?"), {nummer});
    ExecBound(QStringLiteral("DELETE FROM TAbstammung WHERE TID = ?"), {nummer});
}

QString PedigreeViewFolder()
{
    // The user ID in the folder name gives each user a separate folder under the shared temporary
    // directory.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("corvana-%1").arg(getuid()));
}

QString WritePedigreeViewFile(const PedigreeDocument &document)
{
    const QString folder = PedigreeViewFolder();
    if (!QDir().mkpath(folder))
        throw RuntimeError::fileAccess();
    const QFileInfo folderInfo(folder);
    // The folder is refused if it is a symbolic link or belongs to another user. After that, its
    // permissions are narrowed to the owner only.
    if (folderInfo.isSymLink() || folderInfo.ownerId() != getuid())
        throw RuntimeError::fileAccess();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // WritePedigreeFile writes the bytes and names the file by the document's extension.
    return WritePedigreeFile(folder, document.content, document.extension);
}

bool OpenWithLinkedApp(const QString &path)
{
    // A replacement installed by SetDocumentOpener takes precedence over the desktop.
    if (g_opener)
        return g_opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener SetDocumentOpener(DocumentOpener opener)
{
    // The old opener is handed back so that a caller can restore it later.
    DocumentOpener previous = std::move(g_opener);
    g_opener = std::move(opener);
    return previous;
}
