/*
 * Provides the program's sound back end. Audio returns the back end installed by SetAudioBackEnd,
 * or else a function-local static MultimediaAudio. MultimediaAudio keeps one QSoundEffect per path
 * in m_open, so play restarts a path and close stops it and schedules its deletion. beep renders
 * ToneSamples into a buffer and plays it through a sink on the default output.
 */
#include "platform/Audio.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

// Plays through QtMultimedia; with no audio output every call is passed over, since a sound
// effect without a device never finishes and reports nothing.
class MultimediaAudio : public AudioBackEnd
{
public:
    void play(const QString &path) override
    {
        // Closing first makes a repeated play of the same path restart it rather than add a second
        // effect.
        close(path);
        if (!hasOutput())
            return;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(path));
        effect->play();
        m_open.insert(path, effect.release());
    }

    void close(const QString &path) override
    {
        if (QSoundEffect *effect = m_open.take(path)) {
            effect->stop();
            effect->deleteLater();
        }
    }

    void beep(int frequencyHz, int durationMs) override
    {
        if (!hasOutput())
            return;
        QAudioFormat format;
        format.setSampleRate(22050);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // Each beep replaces the previous buffer and sink.
        m_tone = std::make_unique<QBuffer>();
        m_tone->setData(ToneSamples(frequencyHz, durationMs, format.sampleRate()));
        m_tone->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        m_sink->start(m_tone.get());
    }

    bool hasOutput() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

private:

    QHash<QString, QSoundEffect *> m_open;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_tone;
};

MultimediaAudio &DefaultAudio()
{
    static MultimediaAudio audio;
    return audio;
}

AudioBackEnd *g_audio = nullptr;

} // namespace

AudioBackEnd &Audio()
{
    return g_audio ? *g_audio : DefaultAudio();
}

AudioBackEnd *SetAudioBackEnd(AudioBackEnd *backEnd)
{
    AudioBackEnd *previous = &Audio();
    g_audio = backEnd;
    // The default is reported as nullptr, so passing the result back to SetAudioBackEnd restores
    // it.
    return previous == &DefaultAudio() ? nullptr : previous;
}

QByteArray ToneSamples(int frequencyHz, int durationMs, int sampleRate)
{
    // Example: 22050 Hz and 100 ms give 2205 samples, which is 4410 bytes. The amplitude of 12000
    // stays within qint16.
    const int count = sampleRate * durationMs / 1000;
    QByteArray bytes(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        const double value = std::sin(2 * M_PI * frequencyHz * i / sampleRate) * 12000;
        qToLittleEndian<qint16>(qint16(std::lround(value)), bytes.data() + 2 * i);
    }
    return bytes;
}
