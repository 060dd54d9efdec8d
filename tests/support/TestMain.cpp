#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

int main(int argc, char **argv)
{
    // Test discovery runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program and Qt keep in the system's temporary and settings folders (viewing files,
    // the file dialog's history) goes to a folder of this test process, removed when it ends, so
    // that tests running side by side never share such a file. Open to all as the system's
    // folders are, for tests that run a part as an ordinary user.
    QTemporaryDir processFolder(QDir::tempPath() + QStringLiteral("/corvana-test-XXXXXX"));
    if (processFolder.isValid()) {
        chmod(QFile::encodeName(processFolder.path()).constData(), 0755);
        for (const char *variable : {"TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const QByteArray folder = QFile::encodeName(processFolder.filePath(QString::fromLatin1(variable)));
            mkdir(folder.constData(), 0700);
            chmod(folder.constData(), 01777);
            qputenv(variable, folder);
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
