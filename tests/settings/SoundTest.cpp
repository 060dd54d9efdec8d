/*
 * Checks the built-in sounds and their playback. The wave tests write each built-in sound into the
 * Sound folder of a temporary program folder and read it back through ParseWave, a small RIFF
 * reader kept in this file, so the header, the chunk order and the samples are checked apart from
 * the writing code. Further tests cover replacing a file, failed writes, the extension rule and
 * which sound a requested path writes. The playback tests install FakeAudio, which records each
 * call as text, and call ResetSoundState first because the last played file is remembered between
 * calls.
 */
#include "data/RuntimeError.h"
#include "settings/SoundFiles.h"
#include "settings/SoundPlay.h"

#include "support/FakeAudio.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The parts of a RIFF/WAVE file a player relies on, read with our own small parser.
struct WaveFile
{
    // The four-byte tags at offsets 0 and 8; a valid file has "RIFF" and "WAVE" here.
    QByteArray riff, wave;
    // The size field at offset 4 counts every byte after the first 8, so a 1824-byte file stores
    // 1816.
    quint32 riffSize = 0;
    // Listing every chunk lets one comparison check both order and sizes; a LIST INFO chunk adds
    // an "INFO tag size" entry right after its LIST entry.
    QStringList chunks; // "id size" in file order, a pad byte as "pad"
    quint32 fmtSize = 0;
    // Starts at 0xFFFF so a fmt chunk shorter than 18 bytes, which has no extension field, can be
    // told apart from one whose field holds 0.
    quint16 formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0, extensionSize = 0xFFFF;
    // dataOffset is the file position of the first sample byte, used later to cut out the samples.
    quint32 sampleRate = 0, byteRate = 0, factFrames = 0, dataBytes = 0, dataOffset = 0;
    QByteArray software;
};

// Reads a little-endian 32-bit value at byte offset at; there is no bounds check, so at + 4 must
// lie within b.
quint32 U32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 U16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Walks the chunks after the 12-byte RIFF header: each has a 4-byte id, a 4-byte little-endian
// size and its payload, and an odd size is followed by one pad byte. Known chunks fill fields;
// every chunk is listed.
WaveFile ParseWave(const QByteArray &b)
{
    WaveFile w;
    w.riff = b.left(4);
    w.riffSize = U32(b, 4);
    w.wave = b.mid(8, 4);
    qsizetype at = 12;
    // Stops once fewer than 8 bytes remain for a chunk header, so a shorter tail is ignored.
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = U32(b, at + 4);
        const qsizetype payload = at + 8;
        w.chunks << QStringLiteral("%1 %2").arg(QString::fromLatin1(id)).arg(size);
        if (id == "fmt ") {
            w.fmtSize = size;
            w.formatTag = U16(b, payload);
            w.channels = U16(b, payload + 2);
            w.sampleRate = U32(b, payload + 4);
            w.byteRate = U32(b, payload + 8);
            w.blockAlign = U16(b, payload + 12);
            w.bitsPerSample = U16(b, payload + 14);
            // Only a fmt chunk of 18 or more bytes has the extension-size field at offset 16;
            // 16-byte ones leave 0xFFFF.
            if (size >= 18)
                w.extensionSize = U16(b, payload + 16);
        } else if (id == "fact") {
            w.factFrames = U32(b, payload);
        } else if (id == "data") {
            w.dataBytes = size;
            // With a 16-byte fmt chunk this is 12 + 8 + 16 + 8 = 44; with an 18-byte fmt and a
            // 4-byte fact chunk it is 12 + 26 + 12 + 8 = 58.
            w.dataOffset = quint32(payload);
        } else if (id == "LIST" && b.mid(payload, 4) == "INFO") {
            // The LIST payload starts with its list type; for INFO the first sub-chunk follows, id
            // at payload + 4, size at payload + 8 and text after. Only that first sub-chunk is
            // read.
            w.chunks << QStringLiteral("INFO %1 %2").arg(QString::fromLatin1(b.mid(payload + 4, 4))).arg(U32(b, payload + 8));
            w.software = b.mid(payload + 12, U32(b, payload + 8));
        }
        at = payload + size;
        // A pad byte is counted only when bytes follow: Einsatz's 7507 data bytes are odd but end
        // the file at 44 + 7507 = 7551, so no "pad" appears, while Abschlag's 1697 are followed by
        // the LIST chunk.
        if (size % 2 == 1 && at < b.size()) {
            w.chunks << QStringLiteral("pad");
            ++at;
        }
    }
    return w;
}

} // namespace

// Each row's length must equal the sum of its chunks, e.g. Abschlag: 44 + 1697 + 1 pad + 8 + 74 =
// 1824, where 74 = 4 for "INFO" + 8 + 62.
TEST(BuiltInSounds, EachFileHasTheLayoutOfTheInstalledOnes)
{
    const struct
    {
        BuiltInSound sound;
        const char *name;
        qsizetype bytes;
        quint32 fmtSize, rate, byteRate;
        quint16 align, bits;
        quint32 dataBytes, dataOffset;
        QStringList chunks;
    } cases[] = {
        {BuiltInSound::Abschlag, "Abschlag.wav", 1824, 16, 11025, 11025, 1, 8, 1697, 44,
         {"fmt  16", "data 1697", "pad", "LIST 74", "INFO ISFT 62"}},
        {BuiltInSound::Einsatz, "Einsatz.wav", 7551, 16, 11025, 11025, 1, 8, 7507, 44, {"fmt  16", "data 7507"}},
        {BuiltInSound::Finish, "Finish.wav", 5524, 16, 11025, 11025, 1, 8, 5480, 44, {"fmt  16", "data 5480"}},
        {BuiltInSound::Start, "Start.wav", 12479, 16, 11025, 11025, 1, 8, 12435, 44, {"fmt  16", "data 12435"}},
        {BuiltInSound::Goodbye, "Goodbye.wav", 34056, 18, 8000, 16000, 2, 16, 33998, 58,
         {"fmt  18", "fact 4", "data 33998"}},
    };
    TempProgramFolder folder;
    // The Sound folder must exist first; without it writing throws, as the failed-write test
    // shows.
    QDir().mkpath(folder.file(QStringLiteral("Sound")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteSoundFile(c.sound);
        const QByteArray bytes = folder.read(QStringLiteral("Sound/") + QLatin1String(c.name));
        // ASSERT ends the test at a wrong length, before ParseWave reads offsets that may lie
        // beyond a short file.
        ASSERT_EQ(bytes.size(), c.bytes);
        const WaveFile w = ParseWave(bytes);
        EXPECT_EQ(w.riff, "RIFF");
        EXPECT_EQ(w.wave, "WAVE");
        EXPECT_EQ(w.riffSize, quint32(c.bytes - 8));
        EXPECT_EQ(w.chunks, c.chunks);
        EXPECT_EQ(w.fmtSize, c.fmtSize);
        EXPECT_EQ(w.formatTag, 1);
        // Every sound is mono PCM (format tag 1); Goodbye's byte rate of 16000 is 8000 samples
        // times 2 bytes.
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, c.rate);
        EXPECT_EQ(w.byteRate, c.byteRate);
        EXPECT_EQ(w.blockAlign, c.align);
        EXPECT_EQ(w.bitsPerSample, c.bits);
        EXPECT_EQ(w.dataBytes, c.dataBytes);
        EXPECT_EQ(w.dataOffset, c.dataOffset);
        if (c.sound == BuiltInSound::Goodbye) {
            EXPECT_EQ(w.extensionSize, 0);
            // fact holds the frame count: 33998 data bytes / 2 bytes per frame = 16999.
            EXPECT_EQ(w.factFrames, 16999u);
        }
        // Only Abschlag carries the INFO text, and its start names the writing software.
        if (c.sound == BuiltInSound::Abschlag)
            EXPECT_TRUE(w.software.startsWith("Corvana")) << w.software.constData();
        // A sound, not silence: the samples move away from the rest level.
        const QByteArray samples = bytes.mid(c.dataOffset, c.dataBytes);
        // The first sample value must make up under half the samples, so a file of one repeated
        // value fails.
        EXPECT_GT(samples.count(samples.at(0)), 0);
        EXPECT_LT(samples.count(samples.at(0)), samples.size() / 2);
        // Writing must leave no file of the same name with a .zip ending beside the sound.
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Sound/") + QString::fromLatin1(c.name).replace(QStringLiteral("wav"), QStringLiteral("zip")))));
    }
}

TEST(BuiltInSounds, WritingReplacesTheFileAndLeavesNoTemporaryFile)
{
    TempProgramFolder folder;
    // A stale target and a leftover .zip of 5000 bytes are in place before writing; the write
    // replaces the one and removes the other.
    folder.write(QStringLiteral("Sound/Abschlag.wav"), "old content");
    folder.write(QStringLiteral("Sound/Abschlag.zip"), QByteArray(5000, 'x'));
    WriteAbschlagWav();
    const QByteArray first = folder.read(QStringLiteral("Sound/Abschlag.wav"));
    EXPECT_EQ(first, SoundFileBytes(BuiltInSound::Abschlag));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Sound/Abschlag.zip"))));
    WriteAbschlagWav();
    // A second write over the new file yields the same bytes.
    EXPECT_EQ(folder.read(QStringLiteral("Sound/Abschlag.wav")), first);
}

TEST(BuiltInSounds, AFailedWriteIsReportedAndLeavesNoTemporaryFile)
{
    TempProgramFolder folder;
    // The temporary folder has no Sound folder yet, so this write has nowhere to go and must
    // throw.
    EXPECT_THROW(WriteFinishWav(), RuntimeError) << "no sound folder";

    // The temporary file cannot be made: a folder is in its place.
    QDir().mkpath(folder.file(QStringLiteral("Sound/Finish.zip")));
    folder.write(QStringLiteral("Sound/Finish.wav"), "kept");
    EXPECT_THROW(CreateSoundFile(folder.file(QStringLiteral("Sound/Finish.wav"))), RuntimeError);
    // The failed write leaves the existing target untouched.
    EXPECT_EQ(folder.read(QStringLiteral("Sound/Finish.wav")), "kept");
    // The blocking folder goes so the next step meets only its own obstacle.
    QDir(folder.file(QStringLiteral("Sound/Finish.zip"))).removeRecursively();

    // The target cannot be replaced: a folder holding a file is in its place.
    folder.write(QStringLiteral("Sound/Start.wav/inside"), "x");
    WriteStartWav();
    // Afterwards Finish.wav is the only file in Sound: Start.wav stays a folder and no temporary
    // file of the attempt remains.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Sound"))).entryList(QDir::Files), QStringList{QStringLiteral("Finish.wav")});
}

TEST(BuiltInSounds, TheFileExtensionIsAllAfterTheFirstDot)
{
    EXPECT_EQ(FileExtension(QStringLiteral("Goodbye.wav")), QStringLiteral("wav"));
    EXPECT_EQ(FileExtension(QStringLiteral("Goodbye")), QString());
    // Everything after the first dot counts, so "a.b.wav" gives "b.wav" and a name without a dot
    // gives an empty string.
    EXPECT_EQ(FileExtension(QStringLiteral("a.b.wav")), QStringLiteral("b.wav"));
}

TEST(SoundFolder, AMissingFolderGetsThreeSoundsAndSingleFilesComeWhenAskedFor)
{
    TempProgramFolder folder;
    // Creating a missing folder writes only Abschlag, Finish and Goodbye; Start and Einsatz come
    // from single requests below.
    CreateSoundFolder();
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Sound"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Abschlag.wav"), QStringLiteral("Finish.wav"), QStringLiteral("Goodbye.wav")}));

    const struct
    {
        const char *asked, *written;
    } cases[] = {
        {"Sound/start.wav", "Start.wav"},      // the name is compared in capitals
        {"Sound/RESTART.WAV", "Start.wav"},    // the first name contained wins
        {"Sound/Einsatz.wav", "Einsatz.wav"},
        {"Sound/Fanfare.wav", nullptr},        // no built-in sound: nothing is written
    };
    for (const auto &c : cases) {
        // Removing Start.wav and Einsatz.wav before each request brings the folder back to the
        // three base files, so the count shows whether this request wrote a fourth.
        QFile::remove(folder.file(QStringLiteral("Sound/Start.wav")));
        QFile::remove(folder.file(QStringLiteral("Sound/Einsatz.wav")));
        CreateSoundFile(folder.file(QLatin1String(c.asked)));
        const QStringList files = QDir(folder.file(QStringLiteral("Sound"))).entryList(QDir::Files);
        EXPECT_EQ(files.size(), c.written ? 4 : 3) << c.asked;
        if (c.written)
            EXPECT_TRUE(files.contains(QLatin1String(c.written))) << c.asked;
    }
}

TEST(SoundPlayback, AMissingFileFallsBackToTheLastSoundAndThenToTheTone)
{
    TempProgramFolder folder;
    FakeAudio audio;
    // Clears the remembered last sound so the first step finds none to fall back to.
    ResetSoundState();
    CreateSoundFolder();
    const QString goodbye = folder.file(QStringLiteral("Sound/Goodbye.wav"));
    const QString finish = folder.file(QStringLiteral("Sound/Finish.wav"));
    const QString missing = folder.file(QStringLiteral("Sound/Start.wav"));

    const struct
    {
        QString asked;
        std::function<void()> before;
        QStringList calls;
    } steps[] = {
        {missing, {}, {QStringLiteral("beep 1000 250")}},                  // nothing started yet
        {QStringLiteral("   "), {}, {QStringLiteral("beep 1000 250")}},     // empty path
        {QStringLiteral("  ") + goodbye + QStringLiteral(" "), {}, {QStringLiteral("play ") + goodbye}},
        {missing, {}, {QStringLiteral("play ") + goodbye}},                 // the last sound again
        {finish, {}, {QStringLiteral("play ") + finish}},
        {missing, [&] { QFile::remove(finish); }, {QStringLiteral("beep 1000 250")}},
    };
    for (const auto &step : steps) {
        if (step.before)
            step.before();
        // Cleared after before runs, so only the calls made by PlaySoundFile are compared.
        audio.calls.clear();
        PlaySoundFile(step.asked);
        EXPECT_EQ(audio.calls, step.calls) << step.asked.toStdString();
    }
    // The last sound stays Finish.wav even after its file was removed and the tone played instead.
    EXPECT_EQ(LastSoundFile(), finish);
    audio.calls.clear();
    CloseSoundFile();
    // Closing names the last sound.
    EXPECT_EQ(audio.calls, QStringList{QStringLiteral("close ") + finish});
}

TEST(SoundPlayback, ClosingBeforeAnySoundNamesNoFile)
{
    FakeAudio audio;
    ResetSoundState();
    CloseSoundFile();
    // With no sound played since the reset, close gets an empty name.
    EXPECT_EQ(audio.calls, QStringList{QStringLiteral("close ")});
}

TEST(SoundPlayback, WithoutAnAudioOutputNothingWaitsOrFails)
{
    // The default back end; in a machine without sound it must pass over every call at once.
    TempProgramFolder folder;
    CreateSoundFolder();
    ResetSoundState();
    PlaySoundFile(folder.file(QStringLiteral("Sound/Goodbye.wav")));
    PlaySoundFile(QString());
    CloseSoundFile();
    Audio().beep(1000, 250);
    // Reaching this line without blocking or throwing is the whole check.
    SUCCEED();
}
