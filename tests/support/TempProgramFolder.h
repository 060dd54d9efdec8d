#pragma once
#include <QString>
#include <QTemporaryDir>

// A fresh, empty program folder for one test. The program-wide folder and the settings objects
// point at it while the object lives; the folder is removed afterwards.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    // Writes bytes to a file in the folder (creating sub-folders).
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
