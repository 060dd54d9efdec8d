#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Pedigree documents: the whole file of a pigeon's pedigree (PDF, GIF, JPEG, BMP ...) kept as
// bytes in TAbstammung under the ring number, its extension in Tauben.Abstammungbez.

struct PedigreeDocument
{
    QByteArray content;
    QString extension; // with its leading dot, ".pdf"
};

// The extension of a chosen file with its leading dot, taken from the file name only;
// empty when the name has no dot.
QString PedigreeExtension(const QString &path);

// The statements below run on DbConnection and throw SqlFailure.
bool HasPedigree(const QString &nummer);
// Stores the document under the ring number, replacing one stored before.
void StorePedigree(const QString &nummer, const QByteArray &content);
// The stored document of the pigeon with this ring number (the pigeon must exist).
std::optional<PedigreeDocument> LoadPedigree(const QString &nummer);
// A renamed pigeon keeps its document: moves it from the old to the new ring number.
void MovePedigree(const QString &from, const QString &to);
// Removes the pigeon's document and its extension.
void DeletePedigree(const QString &nummer);

// The folder of the viewing files: a folder of the user's own under the temporary folder.
QString PedigreeViewFolder();
// Writes the document to "Abstammung" + extension in the viewing folder, replacing the file shown
// before, and returns its path. Throws RuntimeError when it cannot be written.
QString WritePedigreeViewFile(const PedigreeDocument &document);

// Opens a file with the application the desktop associates with it; false when that fails.
bool OpenWithLinkedApp(const QString &path);
// Replaces the desktop call (tests); returns the previous opener. An empty one restores the desktop.
using DocumentOpener = std::function<bool(const QString &path)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);
