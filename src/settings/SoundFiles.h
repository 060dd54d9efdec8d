#pragma once
#include <QByteArray>
#include <QString>

// The five sounds the program carries and writes into the folder "Sound" of the program folder
// when they are missing: uncompressed mono PCM RIFF/WAVE files of fixed layout (format fields,
// chunk order and byte counts are those other installations hold; the samples are our own).
enum class BuiltInSound { Abschlag, Einsatz, Finish, Start, Goodbye };

// The file name in the sound folder ("Abschlag.wav", ...).
QString SoundFileName(BuiltInSound sound);
// The whole file, byte for byte.
QByteArray SoundFileBytes(BuiltInSound sound);

// The text after the first "." of the name, or "" when it has none.
QString FileExtension(const QString &fileName);

// Writes the sound into the sound folder, replacing a file that is there: the bytes go to a
// temporary file beside it (the name with the extension "zip"), which is then renamed over the
// target. Throws RuntimeError when the temporary file cannot be written (the sound folder is
// missing or not writable); no temporary file stays behind after any failure, and the target
// keeps its former content.
void WriteSoundFile(BuiltInSound sound);
void WriteAbschlagWav();
void WriteEinsatzWav();
void WriteFinishWav();
void WriteStartWav();
void WriteGoodbyeWav();

// The sound folder: the program folder followed by "Sound/".
QString SoundFolder();
