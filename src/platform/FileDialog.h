#pragma once
#include <QString>
#include <functional>

class QWidget;

// The program's file dialogs. Every one of them goes through here, so that tests can answer
// them; without an answerer they are Qt's file dialogs. Cancelling gives an empty text.
struct FileDialogRequest
{
    enum class Kind { Save, Open };
    Kind kind = Kind::Open;
    QString title;
    QString folder;     // initial folder
    QString presetName; // file name preset in the dialog
    QString filter;     // in QFileDialog form
};

// A file to write: the dialog asks before an existing file is replaced.
QString ChooseSaveFile(QWidget *parent, const QString &title, const QString &folder, const QString &presetName,
                       const QString &filter);
// An existing file to read.
QString ChooseExistingFile(QWidget *parent, const QString &title, const QString &folder, const QString &presetName,
                           const QString &filter);

using FileDialogAnswerer = std::function<QString(const FileDialogRequest &)>;
// Installs an answerer (tests); returns the previous one. An empty answerer restores the dialogs.
FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer answerer);
