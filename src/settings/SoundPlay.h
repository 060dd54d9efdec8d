#pragma once
#include <QString>

// Playing the program's sounds from the sound folder (SoundFiles.h) through the sound device of
// Audio() (platform/Audio.h).

// The path of the file most recently started; empty until a file was started, never cleared.
QString LastSoundFile();

// True when the path is not empty and names an existing folder.
bool SoundPathExists(const QString &path);
// True when the path is not empty and names an existing plain file; a hidden file counts only
// with `includeHidden`.
bool SoundFileExists(const QString &path, bool includeHidden);

// Starts the file (blanks at both ends stripped) without waiting. When it is missing the last
// file started plays again; when that is missing too, a tone of 1000 Hz for 250 ms sounds.
void PlaySoundFile(const QString &path);
// Closes the last file started (its playback ends).
void CloseSoundFile();

// Writes the one built-in sound whose file name the upper-cased path contains (tested in the
// order Abschlag, Einsatz, Finish, Start, Goodbye); nothing when none matches. The folder part
// of the path takes part in the test only. Throws the writer's RuntimeError.
void CreateSoundFile(const QString &path);
// Makes the sound folder and writes Abschlag.wav, Finish.wav and Goodbye.wav; a step that fails
// is passed over.
void CreateSoundFolder();

// Forgets the last file (tests).
void ResetSoundState();
