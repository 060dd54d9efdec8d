// The farewell sound at shut-down, heard through a real sound server.
#include "MainWindowTestKit.h"
#include "SoundServer.h"

#include "platform/Audio.h"
#include "settings/SoundFiles.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// Set in the environment of the process that plays the program's part of the test.
constexpr const char *ProgramSide = "CORVANA_PLAYS_TO_TEST_SOUND_SERVER";

QList<qint16> FarewellSamples()
{
    const QByteArray bytes = SoundFileBytes(BuiltInSound::Goodbye);
    const qsizetype data = bytes.indexOf("data") + 8;
    QList<qint16> samples((bytes.size() - data) / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + data + 2 * i);
    return samples;
}

// How alike `length` samples of `heard` from `at` are to the sound from `from`: 1 for the same
// wave at any loudness, about 0 for an unrelated one.
double Likeness(const QList<qint16> &heard, qsizetype at, const QList<qint16> &sound, qsizetype from, qsizetype length)
{
    double both = 0, heardOnly = 0, soundOnly = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const double h = heard.value(at + i), s = sound.value(from + i);
        both += h * s;
        heardOnly += h * h;
        soundOnly += s * s;
    }
    return heardOnly > 0 && soundOnly > 0 ? both / std::sqrt(heardOnly * soundOnly) : 0;
}

} // namespace

class FarewellSoundTest : public MainWindowTest
{
};

TEST_F(FarewellSoundTest, TheSoundIsHeardForTheWaitBeforeTheProgramEnds)
{
    if (qEnvironmentVariableIsSet(ProgramSide)) {
        // The program's part, in a process of its own that sees only the test's sound server.
        ASSERT_TRUE(Audio().hasOutput()) << "the sound server is not seen as an audio output";
        start();
        window->FarewellWaitMs = 2000;
        window->close();
        EXPECT_FALSE(window->DatabaseOpen());
        return;
    }

    SoundServer server;
    if (!server.ready())
        GTEST_SKIP() << server.failure().toStdString();
    ASSERT_TRUE(server.startRecording());
    QProcess program;
    QProcessEnvironment environment = server.clientEnvironment();
    environment.insert(QLatin1String(ProgramSide), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setChildProcessModifier(EndWithTheTestProcess);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(program.readAll());
    ASSERT_EQ(program.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    const QList<qint16> heard = server.stopRecording();
    const auto loud = [](qint16 sample) { return std::abs(sample) > 1000; };
    const qsizetype first = std::find_if(heard.cbegin(), heard.cend(), loud) - heard.cbegin();
    ASSERT_LT(first, heard.size()) << "nothing was heard";
    const qsizetype last = heard.crend() - std::find_if(heard.crbegin(), heard.crend(), loud) - 1;
    const double seconds = double(last - first) / SoundServer::SampleRate;

    // The sound (2.125 s) plays from its start until the two-second wait ends, less the moment it
    // takes to start.
    const QList<qint16> sound = FarewellSamples();
    EXPECT_GE(seconds, 1.5);
    EXPECT_LE(seconds, double(sound.size()) / SoundServer::SampleRate + 0.05);
    // What was heard is the farewell sound from its beginning, not a tone in its place.
    double likeness = 0;
    for (qsizetype from = 0; from < SoundServer::SampleRate / 5; ++from)
        likeness = std::max(likeness, Likeness(heard, first, sound, from, SoundServer::SampleRate / 4));
    EXPECT_GT(likeness, 0.9);
}
