/*
 * Plays sound files through Audio() and remembers in a file-level string the last file that was
 * started. PlaySoundFile fills that string, uses it as the fallback when a requested file is
 * missing, and CloseSoundFile ends playback of it. The create functions hand the writing of the
 * built-in sounds to SoundFiles.h.
 */
#include "settings/SoundPlay.h"

#include "data/RuntimeError.h"
#include "platform/Audio.h"
#include "settings/SoundFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Set only by PlaySoundFile, and only to a file that passed the existence check; ResetSoundState
// empties it.
QString g_lastSoundFile;


} // namespace

QString LastSoundFile()
{
    return g_lastSoundFile;
}

void ResetSoundState()
{
    g_lastSoundFile.clear();
}

bool SoundPathExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool SoundFileExists(const QString &path, bool includeHidden)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return false;
    return includeHidden || !info.isHidden();
}

void PlaySoundFile(const QString &path)
{
    QString file = path.trimmed();
    // A blank path or a missing file falls back to the remembered file, which is checked again
    // because it may have been removed since it played.
    if (file.isEmpty() || !SoundFileExists(file, true))
        file = g_lastSoundFile.trimmed();
    if (file.isEmpty() || !SoundFileExists(file, true)) {
        Audio().beep(1000, 250);
        return;
    }
    // The remembered file is updated before playing, so a file that passed the check becomes the
    // next fallback.
    g_lastSoundFile = file;
    Audio().play(file);
}

void CloseSoundFile()
{
    Audio().close(g_lastSoundFile);
}

void CreateSoundFile(const QString &path)
{
    const QString upper = path.toUpper();
    for (BuiltInSound sound : {BuiltInSound::Abschlag, BuiltInSound::Einsatz, BuiltInSound::Finish, BuiltInSound::Start,
                               BuiltInSound::Goodbye}) {
        // Matching is a substring test on the upper-cased text, so "/x/abschlag.WAV" becomes
        // "/X/ABSCHLAG.WAV", contains "ABSCHLAG.WAV" and writes Abschlag; the first match in the
        // list order wins.
        if (upper.contains(SoundFileName(sound).toUpper())) {
            WriteSoundFile(sound);
            return;
        }
    }
}

void CreateSoundFolder()
{
    QDir().mkpath(SoundFolder());
    // Only three of the five built-in sounds are written here; each one is tried even when an
    // earlier one failed.
    for (BuiltInSound sound : {BuiltInSound::Abschlag, BuiltInSound::Finish, BuiltInSound::Goodbye}) {
        try {
            WriteSoundFile(sound);
        } catch (const RuntimeError &) {
            // A sound that cannot be written is passed over; playing falls back.
        }
    }
}
