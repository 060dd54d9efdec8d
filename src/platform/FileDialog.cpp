/*
 * Routes the program's open and save file requests through one function, ask, which hands the
 * request to an installed answerer or otherwise opens Qt's static file dialog.
 */
#include "platform/FileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace {
// Empty until SetFileDialogAnswerer installs one; while it is set, no dialog is shown.
FileDialogAnswerer g_answerer;

QString ask(QWidget *parent, const FileDialogRequest &request)
{
    if (g_answerer)
        return g_answerer(request);
    // The folder joined with the preset name, e.g. folder "/tmp" and name "a.csv" start the dialog
    // at "/tmp/a.csv".
    const QString start = QDir(request.folder).filePath(request.presetName);
    if (request.kind == FileDialogRequest::Kind::Save)
        return QFileDialog::getSaveFileName(parent, request.title, start, request.filter);
    return QFileDialog::getOpenFileName(parent, request.title, start, request.filter);
}
} // namespace

FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer answerer)
{
    FileDialogAnswerer previous = std::move(g_answerer);
    g_answerer = std::move(answerer);
    return previous;
}

QString ChooseSaveFile(QWidget *parent, const QString &title, const QString &folder, const QString &presetName,
                       const QString &filter)
{
    return ask(parent, {FileDialogRequest::Kind::Save, title, folder, presetName, filter});
}

QString ChooseExistingFile(QWidget *parent, const QString &title, const QString &folder, const QString &presetName,
                           const QString &filter)
{
    return ask(parent, {FileDialogRequest::Kind::Open, title, folder, presetName, filter});
}
