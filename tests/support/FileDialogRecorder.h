#pragma once
#include "platform/FileDialog.h"

#include <QList>
#include <QStringList>

// Answers every file dialog while it lives and keeps what was asked. Answers come from the queue
// in order; when it is empty, the dialog is cancelled (an empty answer).
class FileDialogRecorder
{
public:
    FileDialogRecorder()
    {
        m_previous = SetFileDialogAnswerer([this](const FileDialogRequest &request) {
            asked.append(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FileDialogRecorder() { SetFileDialogAnswerer(m_previous); }

    QList<FileDialogRequest> asked;
    QStringList answers;

private:
    FileDialogAnswerer m_previous;
};
