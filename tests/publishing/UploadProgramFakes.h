#pragma once
#include "publishing/PriceListUpload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A folder of stand-in upload programs: small shell scripts that note their arguments and working
// folder ("<name>.args", "<name>.cwd" beside them) and then run the given shell lines. While the
// object lives, the program looks for its upload programs here.
class UploadProgramFakes
{
public:
    UploadProgramFakes() { SetUploadProgramFolder(m_dir.path()); }
    ~UploadProgramFakes() { SetUploadProgramFolder(QString()); }

    void add(const QString &name, const QByteArray &shellLines = QByteArray()) const
    {
        QFile script(path(name));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" > \"$d/" + name.toUtf8() + ".args.tmp\"\npwd > \"$d/"
                     + name.toUtf8() + ".cwd\"\nmv \"$d/" + name.toUtf8() + ".args.tmp\" \"$d/" + name.toUtf8()
                     + ".args\"\n" + shellLines + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // A link to a real program.
    void link(const QString &name, const QString &target) const { QFile::link(target, path(name)); }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // The arguments the program was started with, once it has noted them; "<not started>" when it
    // was not started within `waitMs`.
    QString arguments(const QString &name, int waitMs = 5000) const
    {
        QFile args(path(name + QStringLiteral(".args")));
        if (!QTest::qWaitFor([&] { return args.exists(); }, waitMs))
            return QStringLiteral("<not started>");
        args.open(QIODevice::ReadOnly);
        return QString::fromUtf8(args.readAll()).trimmed();
    }
    QString workingFolder(const QString &name) const
    {
        QFile cwd(path(name + QStringLiteral(".cwd")));
        cwd.open(QIODevice::ReadOnly);
        return QString::fromUtf8(cwd.readAll()).trimmed();
    }

private:
    QTemporaryDir m_dir;
};
