/*
 * Tests the pure text functions of the live list: the fixed-width flight, arrival and organiser
 * records, the request hash, the multipart body and the parsing of the placings in a reply.
 * Records are compared character by character, with underscores standing for padding and for
 * blanks in names.
 */
#include "publishing/LiveList.h"

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QDateTime At(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

LiveArrival Arrival()
{
    LiveArrival a;
    a.ringNumber = QStringLiteral("DV-0815-24-123");
    a.arrival = At("2024-05-04 11:02:03");
    a.breederId = QStringLiteral("17");
    a.name = QStringLiteral("Hans Meier");
    a.rank = 3;
    a.speedText = QStringLiteral("1234,567");
    a.secValue = float(12345.07);
    a.country = QStringLiteral(" Deutsches Reich ");
    return a;
}

TEST(LiveListRecords, FlightRecordOfThePart)
{
    const QString record = LiveFlightRecord(QStringLiteral("Ostdorf"), false, At("2024-05-04 07:30:00"), 250, 312450, QString());
    // Place name padded with underscores to 19, a training digit, the time with an underscore for
    // the blank, the distance field of 4, then "312450" and a code field of 5; 55 characters in
    // all.
    EXPECT_EQ(record, QStringLiteral("Ostdorf_____________0") + "2024-05-04_07:30:00" + "250_" + "312450" + "_____");
    EXPECT_EQ(record.size(), 55);

    const QString training = LiveFlightRecord(QStringLiteral("Ein sehr langer Auflassort"), true,
                                              At("2024-05-04 07:30:00"), 12345, 1500.5f, QStringLiteral("P25"));
    // The long name is cut to 19, 12345 is cut to "1234", and 1500.5 is written with a decimal
    // comma.
    EXPECT_EQ(training, QStringLiteral("Ein_sehr_langer_Auf") + "l1" + "2024-05-04_07:30:00" + "1234" + "1500,5" + "P25__");
}

TEST(LiveListRecords, ArrivalRecordFields)
{
    const QString record = LiveArrivalRecord(Arrival());
    // Widths 20 + 30 + 19 + 4 + 9 + 8 + 6 + 20 = 116, so the fields start at 0, 20, 50, 69, 73,
    // 82, 90 and 96, the offsets used in the cases below. The country loses its leading blank, and
    // its inner blank becomes an underscore.
    EXPECT_EQ(record.size(), 116);
    EXPECT_EQ(record, QStringLiteral("DV-0815-24-123______") + "Hans_Meier____________________" + "2024-05-04_11:02:03"
                          + "3___" + "1234.567_" + "12345.07" + "17____" + "Deutsches_Reich_____");

    const struct
    {
        const char *field;
        std::function<void(LiveArrival &)> change;
        int from, width;
        const char *expected;
    } cases[] = {
        {"ring cut to 20", [](LiveArrival &a) { a.ringNumber = "123456789012345678901234"; }, 0, 20, "12345678901234567890"},
        {"whole speed", [](LiveArrival &a) { a.speedText = "1250"; }, 73, 9, "1250_____"},
        {"no speed", [](LiveArrival &a) { a.speedText.clear(); }, 73, 9, "_________"},
        {"speed with trailing zeros", [](LiveArrival &a) { a.speedText = "1234,500"; }, 73, 9, "1234.5___"},
        {"speed under one", [](LiveArrival &a) { a.speedText = ",500"; }, 73, 9, "0.5______"},
        {"one hundredth digit", [](LiveArrival &a) { a.secValue = float(12345.1); }, 82, 8, "12345.1_"},
        {"no hundredths", [](LiveArrival &a) { a.secValue = 12345; }, 82, 8, "12345___"},
        {"blank inside the breeder id", [](LiveArrival &a) { a.breederId = "1 7"; }, 90, 6, "1 7___"},
        {"rank of five digits", [](LiveArrival &a) { a.rank = 12345; }, 69, 4, "1234"},
    };
    for (const auto &c : cases) {
        LiveArrival a = Arrival();
        c.change(a);
        const QString changed = LiveArrivalRecord(a);
        EXPECT_EQ(changed.size(), 116) << c.field;
        EXPECT_EQ(changed.mid(c.from, c.width), QString::fromLatin1(c.expected)) << c.field;
    }
}

TEST(LiveListRecords, OrganiserRecord)
{
    // A flag digit, then the number padded to at least two digits: true and 5 give "105", true and
    // 123 give "1123".
    EXPECT_EQ(LiveOrganiserRecord(true, 5), QStringLiteral("105"));
    EXPECT_EQ(LiveOrganiserRecord(false, 0), QStringLiteral("000"));
    EXPECT_EQ(LiveOrganiserRecord(true, 123), QStringLiteral("1123"));
}

TEST(LiveListRequest, HashIsUpperCaseSha1OverWindows1252WithSalt)
{
    // Fixed digests of 40 upper-case hex digits; the umlaut case checks how non-ASCII text is
    // encoded before hashing.
    EXPECT_EQ(HashLiveRequest(QStringLiteral("kaverein12")), QStringLiteral("8AB5E22832C5FA03CD527F7287FE5AE99ADB27CF"));
    EXPECT_EQ(HashLiveRequest(QStringLiteral("tnMüller7x")), QStringLiteral("2AE0DE24173CEB5676A4DECF01691A7906386E04"));
    EXPECT_EQ(HashLiveRequest(QStringLiteral("ka1")), QStringLiteral("03637A5315964B80B20B22C2CC05D59DEB458282"));
}

QByteArray Part(const char *name, const QByteArray &value)
{
    // One multipart part under the boundary AaB03x, with CRLF line ends, as LiveRequestBody writes
    // it.
    return QByteArray("--AaB03x\r\nContent-Disposition: form-data; name=\"") + name + "\"\r\n\r\n" + value + "\r\n";
}

TEST(LiveListRequest, KeepAliveBodyOfTheAccount)
{
    TempProgramFolder folder;
    folder.write(QStringLiteral("Corvana.ini"), "[Options]\r\nOnlineBerichtUser=verein\r\n");
    // The account comes from the ini file, and the hash equals the one expected for "kaverein12"
    // above.
    const LiveListRequest request = MakeLiveRequest(LiveKind::KeepAlive, 12, QString());
    EXPECT_EQ(request.hsh, QStringLiteral("8AB5E22832C5FA03CD527F7287FE5AE99ADB27CF"));
    EXPECT_EQ(LiveRequestBody(request), Part("ds", "ka") + Part("oID", "verein") + Part("fID", "12")
                                            + Part("hsh", "8AB5E22832C5FA03CD527F7287FE5AE99ADB27CF") + "--AaB03x--");
}

TEST(LiveListRequest, BodyLeavesEmptyFieldsOut)
{
    const QByteArray noAccount = LiveRequestBody({QStringLiteral("tn"), QString(), 0, QStringLiteral("M\u00fcller 1"), QStringLiteral("AB")});
    // The empty account leaves the oID part out, while flight id 0 is still written; the ü is sent
    // as the single byte 0xFC.
    EXPECT_EQ(noAccount, Part("ds", "tn") + Part("fID", "0") + Part("kstring", "M\xFCller 1") + Part("hsh", "AB") + "--AaB03x--");

    const QByteArray largeFlight = LiveRequestBody({QStringLiteral("ka"), QStringLiteral("v"), 40000, QString(), QStringLiteral("AB")});
    EXPECT_EQ(largeFlight, Part("ds", "ka") + Part("oID", "v") + Part("fID", "40000") + Part("hsh", "AB") + "--AaB03x--");
}

TEST(LiveListReply, PlacingsHeldByTheServer)
{
    const struct
    {
        const char *reply;
        qint32 placings;
    } cases[] = {{"error:0;rang:3", 3},
                 {"<html>error:0;rang:12\r\n", 12},
                 {"error:0;rang:", -1},
                 {"error:0;rang:abc", -1},
                 {"Error:0;rang:3", -1},
                 {"", -1},
                 {"error:1", -1}};
    for (const auto &c : cases)
        EXPECT_EQ(LiveReplyPlacings(QString::fromLatin1(c.reply)), c.placings) << c.reply;
}

} // namespace
