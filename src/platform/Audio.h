#pragma once
#include <QString>

// What the program asks of the sound device: start a WAV file by its path without waiting,
// close the file of a path (ending its playback), and a short tone. The default back end plays
// through QtMultimedia when the machine has an audio output and is silent otherwise; no call
// waits for the end of a sound or reports a failure.
class AudioBackEnd
{
public:
    virtual ~AudioBackEnd() = default;
    // Closes the path first when it is still open, then opens and starts it.
    virtual void play(const QString &path) = 0;
    // Stops the path's playback and releases it; a path that is not open is passed over.
    virtual void close(const QString &path) = 0;
    virtual void beep(int frequencyHz, int durationMs) = 0;
    // False when nothing can be heard (no audio output): a wait for a sound is pointless.
    virtual bool hasOutput() const = 0;
};

// The program's back end.
AudioBackEnd &Audio();
// Puts `backEnd` in place of the current one (tests) and returns the previous one; nullptr
// restores the default back end.
AudioBackEnd *SetAudioBackEnd(AudioBackEnd *backEnd);

// A sine tone as 16-bit little-endian mono samples at `sampleRate`, `durationMs` long.
QByteArray ToneSamples(int frequencyHz, int durationMs, int sampleRate);
