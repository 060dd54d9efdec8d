#pragma once
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include "support/ServerProcess.h"

// A sound server of the test's own: PulseAudio as a user daemon in a temporary folder, reached
// only through its socket there, whose one output is a null sink of 16-bit mono samples at
// SampleRate. What is played to it can be recorded from the sink's monitor. ready() is false, with
// failure() saying why, when the server programs are missing or the server does not start.
class SoundServer
{
public:
    static constexpr int SampleRate = 8000;

    SoundServer()
    {
        m_daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        m_recorder = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (m_daemon.isEmpty() || m_recorder.isEmpty()) {
            m_failure = QStringLiteral("pulseaudio or parec is not installed");
            return;
        }
        if (!m_dir.isValid()) {
            m_failure = QStringLiteral("no temporary folder");
            return;
        }
        // Its own home and runtime folder: no cookie, pid or state file of another server is
        // touched, and servers of tests running side by side never meet.
        for (const char *folder : {"home", "runtime"})
            QDir().mkpath(m_dir.filePath(QLatin1String(folder)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        m_daemonProcess.setProcessEnvironment(environment);
        m_daemonProcess.setStandardOutputFile(QProcess::nullDevice());
        m_daemonProcess.setStandardErrorFile(log());
        m_daemonProcess.setChildProcessModifier(EndWithTheTestProcess);
        // The sink comes before the socket, so that a socket that exists serves the sink.
        m_daemonProcess.start(m_daemon, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--realtime=no"),
                                         QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                                         QStringLiteral("-L"),
                                         QStringLiteral("module-null-sink sink_name=heard format=s16le channels=1 rate=%1").arg(SampleRate),
                                         QStringLiteral("-L"),
                                         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
        const QDeadlineTimer deadline(20000);
        while (!QFileInfo::exists(socket()) && !deadline.hasExpired() && m_daemonProcess.state() != QProcess::NotRunning)
            m_daemonProcess.waitForFinished(20);
        if (m_daemonProcess.state() == QProcess::Running && QFileInfo::exists(socket())) {
            m_ready = true;
            return;
        }
        QFile text(log());
        text.open(QIODevice::ReadOnly);
        m_failure = QStringLiteral("the sound server did not start: ") + QString::fromLocal8Bit(text.readAll());
    }
    ~SoundServer()
    {
        for (QProcess *process : {&m_recording, &m_daemonProcess}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(1000);
        }
    }
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    bool ready() const { return m_ready; }
    QString failure() const { return m_failure; }

    // The environment of a program that is to play to this server.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
        return environment;
    }

    // Starts recording what the sink plays and returns once the recorder receives samples; false
    // when it receives none. A new null sink works in blocks of two seconds until a stream asks
    // for a short latency, as the recorder does, and heeds that from its next block on: before
    // that, a sound would be held back by up to two seconds.
    bool startRecording()
    {
        m_recording.setProcessEnvironment(clientEnvironment());
        m_recording.setStandardOutputFile(recordingFile());
        m_recording.setStandardErrorFile(QProcess::nullDevice());
        m_recording.setChildProcessModifier(EndWithTheTestProcess);
        m_recording.start(m_recorder, {QStringLiteral("--device=heard.monitor"), QStringLiteral("--raw"),
                                       QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                       QStringLiteral("--rate=%1").arg(SampleRate), QStringLiteral("--latency-msec=20")});
        const QDeadlineTimer deadline(20000);
        while (QFileInfo(recordingFile()).size() == 0 && !deadline.hasExpired()
               && m_recording.state() != QProcess::NotRunning)
            m_recording.waitForFinished(20);
        return QFileInfo(recordingFile()).size() > 0;
    }

    // Ends the recording and returns its samples.
    QList<qint16> stopRecording()
    {
        // What the sink played last reaches the recorder after its latency.
        QThread::msleep(300);
        m_recording.terminate();
        if (!m_recording.waitForFinished(5000))
            m_recording.kill();
        QFile file(recordingFile());
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        QList<qint16> samples(bytes.size() / 2);
        for (qsizetype i = 0; i < samples.size(); ++i)
            samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
        return samples;
    }

private:
    QString socket() const { return m_dir.filePath(QStringLiteral("native")); }
    QString log() const { return m_dir.filePath(QStringLiteral("server.log")); }
    QString recordingFile() const { return m_dir.filePath(QStringLiteral("heard.raw")); }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/sound-XXXXXX")};
    QString m_daemon;
    QString m_recorder;
    QProcess m_daemonProcess;
    QProcess m_recording;
    bool m_ready = false;
    QString m_failure;
};
