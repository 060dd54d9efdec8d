/*
 * Tests the version check in two ways. ParseVersionAnswer is given raw server answers and an own
 * version, and must return a result code and a display text. CheckForNewVersion is run against a
 * local VersionServer, a closed port, an empty base address and a server that answers too late.
 * The parse cases show the expected form: major and minor separated by a dot, then a revision
 * after an underscore, with only the first line of the answer counted.
 */
#include "mainwindow/VersionCheck.h"

#include "VersionServer.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {
// Own version used by the cases that end in NoUsableAnswer and by the length test; 3.12_7 is newer
// than it.
const ProgramVersion Own{3, 12, 5};

// One parse expectation: the raw answer, the version to compare against, the expected result code
// and the expected display text, which stays empty when nothing usable was read.
struct ParseCase
{
    const char *answer;
    ProgramVersion own;
    qint16 result;
    const char *versionText;
};
} // namespace

TEST(VersionCheck, AnswersAreJudgedAgainstTheOwnVersion)
{
    // Traced: 3.12_7 against 3.12.5 is newer because revision 7 exceeds 5. Against 3.13.0 an older
    // online version still counts as VersionCurrent. A leading space is tolerated, and 9.99_99 on
    // a later line is ignored.
    const ParseCase cases[] = {
        {"3.12_7", {3, 12, 5}, NewerVersionOnline, "3.12 Rev. 7"},
        {"3.12_7", {3, 12, 7}, VersionCurrent, "3.12 Rev. 7"},
        {"3.12_7", {3, 13, 0}, VersionCurrent, "3.12 Rev. 7"},
        {"4.0_0", {3, 99, 99}, NewerVersionOnline, "4.0 Rev. 0"},
        {"3.12_7\r\n9.99_99\r\nmore", {3, 12, 7}, VersionCurrent, "3.12 Rev. 7"},
        {" 3.13_0", {3, 12, 9}, NewerVersionOnline, "3.13 Rev. 0"},
        {"3.12_6.5", {3, 12, 5}, NewerVersionOnline, "3.12 Rev. 6"}, // 6.5: halves to the even neighbour
        {"3.12_7.5", {3, 12, 7}, NewerVersionOnline, "3.12 Rev. 8"},
        {"3.x_1", {3, 0, 0}, NewerVersionOnline, "3.0 Rev. 1"},     // no number reads as 0
        {"", Own, NoUsableAnswer, ""},
        {"3_12.7", Own, NoUsableAnswer, ""},                     // "_" before "."
        {"3.12", Own, NoUsableAnswer, ""},
        {"3_12", Own, NoUsableAnswer, ""},
        {"<html>Not found</html>", Own, NoUsableAnswer, ""},
        {"9.9_99999999999", Own, NoUsableAnswer, ""},            // beyond a whole number
    };
    for (const ParseCase &c : cases) {
        const VersionAnswer answer = ParseVersionAnswer(QString::fromLatin1(c.answer), c.own);
        EXPECT_EQ(answer.result, c.result) << c.answer;
        EXPECT_EQ(answer.onlineVersionText, QString::fromLatin1(c.versionText)) << c.answer;
    }
}

TEST(VersionCheck, FiftyCharactersAreReadAndFiftyOneAreNot)
{
    // Six version characters plus 44 spaces make exactly 50, the longest answer still read; one
    // more space makes it unusable although the version itself is unchanged.
    const QString fifty = QStringLiteral("3.12_7") + QString(44, QLatin1Char(' '));
    EXPECT_EQ(ParseVersionAnswer(fifty, Own).result, NewerVersionOnline);
    EXPECT_EQ(ParseVersionAnswer(fifty + QLatin1Char(' '), Own).result, NoUsableAnswer);
}

TEST(VersionCheck, FetchesTheVersionFileOfTheExecutable)
{
    // The request path shows that the file asked for is named after the running executable plus
    // .version.
    VersionServer server("99.0_0\r\n");
    const VersionAnswer answer = CheckForNewVersion(server.base());
    EXPECT_EQ(answer.result, NewerVersionOnline);
    EXPECT_EQ(answer.onlineVersionText, QStringLiteral("99.0 Rev. 0"));
    EXPECT_TRUE(server.lastRequest().startsWith("GET /test_mainwindow.version HTTP/1.1"))
        << server.lastRequest().constData();
}

TEST(VersionCheck, FailuresGiveNoUsableAnswerWithinTheTimeLimit)
{
    // Listening and then closing frees a port that nothing listens on, so the connection is
    // refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 unusedPort = closed.serverPort();
    closed.close();
    EXPECT_EQ(CheckForNewVersion(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort)).result, NoUsableAnswer);
    EXPECT_EQ(CheckForNewVersion(QString()).result, NoUsableAnswer);

    // The server waits 500 ms past the limit before answering, so the check must give up by
    // itself; the elapsed bound allows 1000 ms over the limit.
    VersionServer slow("99.0_0", VersionRequestLimitMs + 500);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CheckForNewVersion(slow.base()).result, NoUsableAnswer);
    EXPECT_LT(clock.elapsed(), VersionRequestLimitMs + 1000);
}
