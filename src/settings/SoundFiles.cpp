/*
 * Generates the program's built-in sounds as mono PCM WAV files from note tables and writes them
 * into the Sound folder under the program folder. Design picks a sound's table; SampleAt sums its
 * decaying sine notes, plus an optional noise burst, into values from -1 to 1; Samples turns these
 * into 8-bit or 16-bit data; and SoundFileBytes wraps the data in RIFF chunks, using a per-sound
 * chunk layout. WriteSoundFile writes the bytes to a temporary file next to the target and then
 * renames it over the target.
 */
#include "settings/SoundFiles.h"

#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "data/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <cmath>
#include <filesystem>

namespace {

// One note of a sound: start and length in seconds, frequency, loudness (0..1) and how fast it
// fades (per second).
struct Note
{
    double start, length, frequency, loudness, fade;
};

// `frames` alone sets the sample count; any part of a note beyond it is cut off, and bitsPerSample
// (8 or 16) selects the encoding in Samples.
struct SoundDesign
{
    const char *fileName;
    int sampleRate;
    int bitsPerSample;
    int frames;
    QList<Note> notes;
    bool noisyAttack; // a short burst of noise at the start (a clap)
};

const SoundDesign &Design(BuiltInSound sound)
{
    // Indexed by the enum's integer value, so this order must follow BuiltInSound's order.
    static const SoundDesign designs[] = {
        {"Abschlag.wav", 11025, 8, 1697, {{0.0, 0.154, 1250, 0.8, 30}, {0.0, 0.154, 620, 0.5, 25}}, true},
        {"Einsatz.wav", 11025, 8, 7507, {{0.0, 0.30, 659.3, 0.7, 6}, {0.32, 0.36, 880.0, 0.7, 5}}, false},
        {"Finish.wav", 11025, 8, 5480, {{0.0, 0.16, 523.3, 0.6, 4}, {0.16, 0.16, 659.3, 0.6, 4}, {0.32, 0.177, 784.0, 0.7, 6}}, false},
        {"Start.wav", 11025, 8, 12435, {{0.0, 0.22, 440, 0.7, 3}, {0.40, 0.22, 440, 0.7, 3}, {0.80, 0.328, 880, 0.8, 3}}, false},
        {"Goodbye.wav", 8000, 16, 16999, {{0.0, 0.6, 784.0, 0.6, 2}, {0.6, 0.6, 659.3, 0.6, 2}, {1.2, 0.925, 523.3, 0.7, 2.5}}, false},
    };
    return designs[int(sound)];
}

// The text of the software field in the Abschlag file's INFO list: 62 bytes, NUL-padded.
QByteArray SoftwareInfo()
{
    // Padded with NUL bytes to an even 62, so the ISFT chunk needs no pad byte.
    QByteArray text("Corvana sound data");
    text.resize(62, '\0');
    return text;
}

// The sample value in -1..1 at frame i.
double SampleAt(const SoundDesign &design, int i)
{
    // Time in seconds; for example, frame 5512 at 11025 Hz is 0.5 s.
    const double t = double(i) / design.sampleRate;
    double value = 0;
    for (const Note &note : design.notes) {
        const double local = t - note.start;
        if (local < 0 || local >= note.length)
            continue;
        // A 5 ms fade-in and a 10 ms fade-out remove clicks; for example, local 0.0025 s gives an
        // attack of 0.5. Overlapping notes add up.
        const double attack = std::min(1.0, local / 0.005);
        const double release = std::min(1.0, (note.length - local) / 0.01);
        value += note.loudness * attack * release * std::exp(-note.fade * local)
                 * std::sin(2 * M_PI * note.frequency * local);
    }
    if (design.noisyAttack && t < 0.02) {
        // A fixed pseudo-random sequence: every run writes the same bytes.
        const quint32 x = quint32(i) * 1103515245u + 12345u;
        // (x>>16)&0x7FFF lies in 0..32767 and maps to -1..1; the burst starts at amplitude 0.5 and
        // fades linearly to 0 at 20 ms.
        value += 0.5 * (1 - t / 0.02) * (double((x >> 16) & 0x7FFF) / 16383.5 - 1);
    }
    // Sums of notes and noise can exceed 1, so the value is clamped.
    return std::clamp(value, -1.0, 1.0);
}

QByteArray Samples(const SoundDesign &design)
{
    QByteArray data;
    const int bytesPerFrame = design.bitsPerSample / 8;
    data.resize(qsizetype(design.frames) * bytesPerFrame);
    for (int i = 0; i < design.frames; ++i) {
        const double value = SampleAt(design, i);
        // 8-bit data is unsigned with 128 at the centre (value -1 gives 1, 1 gives 255); 16-bit
        // data is signed little-endian, scaled by 32000.
        if (bytesPerFrame == 1)
            data[i] = char(quint8(std::lround(128 + value * 127)));
        else
            qToLittleEndian<qint16>(qint16(std::lround(value * 32000)), data.data() + 2 * i);
    }
    return data;
}

QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray Le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

QByteArray Chunk(const char *id, const QByteArray &payload)
{
    // A four-character id, then the payload's little-endian length, then the payload, with no pad
    // byte added.
    return QByteArray(id, 4) + Le32(quint32(payload.size())) + payload;
}

QByteArray FormatChunk(const SoundDesign &design, bool withExtensionSize)
{
    const quint16 blockAlign = quint16(design.bitsPerSample / 8);
    // Format tag and channel count, then rate, byte rate, block align and bits per sample; for
    // example, Goodbye gives 8000 × 2 = 16000 bytes per second.
    QByteArray fmt = Le16(1) + Le16(1) + Le32(quint32(design.sampleRate)) + Le32(quint32(design.sampleRate * blockAlign))
                     + Le16(blockAlign) + Le16(quint16(design.bitsPerSample));
    // An extension-size field of 0, making the payload 18 bytes instead of 16.
    if (withExtensionSize)
        fmt += Le16(0);
    return Chunk("fmt ", fmt);
}

} // namespace

QString SoundFileName(BuiltInSound sound)
{
    return QString::fromLatin1(Design(sound).fileName);
}

QByteArray SoundFileBytes(BuiltInSound sound)
{
    const SoundDesign &design = Design(sound);
    const QByteArray samples = Samples(design);
    QByteArray body;
    switch (sound) {
    case BuiltInSound::Abschlag:
        // The data length is odd: a pad byte follows it, then the INFO list.
        body = FormatChunk(design, false) + Chunk("data", samples) + QByteArray(1, '\0')
               + Chunk("LIST", QByteArray("INFO") + Chunk("ISFT", SoftwareInfo()));
        break;
    case BuiltInSound::Goodbye:
        // The fact chunk carries the frame count.
        body = FormatChunk(design, true) + Chunk("fact", Le32(quint32(design.frames))) + Chunk("data", samples);
        break;
    default:
        // Odd data lengths end the file without a pad byte, as the installed files do.
        body = FormatChunk(design, false) + Chunk("data", samples);
        break;
    }
    // The RIFF size counts the four bytes of "WAVE" plus the body.
    return "RIFF" + Le32(quint32(body.size() + 4)) + "WAVE" + body;
}

QString FileExtension(const QString &fileName)
{
    // Splits at the first dot; for example, "Abschlag.wav" gives "wav".
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString SoundFolder()
{
    return AddBackslash(QDir(ProgramFolder()).filePath(QStringLiteral("Sound")));
}

void WriteSoundFile(BuiltInSound sound)
{
    const QString name = SoundFileName(sound);
    const QString target = SoundFolder() + name;
    const QString extension = FileExtension(name);
    // Same folder and base name with the extension swapped; for example, "Abschlag.wav" gives
    // "Abschlag.zip".
    const QString temporary = SoundFolder() + name.left(name.size() - extension.size()) + QStringLiteral("zip");

    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeError(75, QStringLiteral("%1: %2").arg(temporary, file.errorString()));
    const QByteArray bytes = SoundFileBytes(sound);
    // A short write or a failed flush counts as failure, and the partial temporary file is deleted
    // before throwing.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(temporary);
        throw RuntimeError(75, QStringLiteral("%1: %2").arg(temporary, file.errorString()));
    }
    // The rename replaces the target in one step; when it fails the target keeps its content.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error)
        QFile::remove(temporary);
}

void WriteAbschlagWav()
{
    WriteSoundFile(BuiltInSound::Abschlag);
}

void WriteEinsatzWav()
{
    WriteSoundFile(BuiltInSound::Einsatz);
}

void WriteFinishWav()
{
    WriteSoundFile(BuiltInSound::Finish);
}

void WriteStartWav()
{
    WriteSoundFile(BuiltInSound::Start);
}

void WriteGoodbyeWav()
{
    WriteSoundFile(BuiltInSound::Goodbye);
}
