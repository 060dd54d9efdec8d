#pragma once
#include "platform/Audio.h"

#include <QStringList>

// Stands in for the sound device while it lives and notes every call: "play <path>",
// "close <path>", "beep <hz> <ms>".
class FakeAudio : public AudioBackEnd
{
public:
    FakeAudio() : m_previous(SetAudioBackEnd(this)) {}
    ~FakeAudio() override { SetAudioBackEnd(m_previous); }
    FakeAudio(const FakeAudio &) = delete;
    FakeAudio &operator=(const FakeAudio &) = delete;

    void play(const QString &path) override { calls << QStringLiteral("play ") + path; }
    void close(const QString &path) override { calls << QStringLiteral("close ") + path; }
    void beep(int frequencyHz, int durationMs) override
    {
        calls << QStringLiteral("beep %1 %2").arg(frequencyHz).arg(durationMs);
    }

    bool hasOutput() const override { return output; }

    QStringList calls;
    bool output = false;

private:
    AudioBackEnd *m_previous;
};
