/*
 * Checks the Windows-1252 codec used for the sheet. All 256 bytes decode and encode back
 * unchanged, and the high table and umlauts map both ways. A character outside the code page
 * encodes as "?", and line lists are written with CRLF and read back from CRLF or LF.
 */
#include "data/Win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Win1252::encode(Win1252::decode(all)), all);
}

TEST(Win1252, MapsTheHighTableAndUmlauts)
{
    EXPECT_EQ(Win1252::decode(QByteArray("\x80\x9f\xe4\xdf", 4)), QString::fromUtf8("€Ÿäß"));
    EXPECT_EQ(Win1252::encode(QString::fromUtf8("O'Brien ü €")), QByteArray("O'Brien \xfc \x80"));
    EXPECT_EQ(Win1252::encode(QString::fromUtf8("漢")), QByteArray("?"));
}

TEST(Win1252, LinesEndInCrLfAndReadBackWithEitherEnd)
{
    EXPECT_EQ(Win1252::encodeLines({QString::fromUtf8("Österreich"), QString()}), QByteArray("\xd6sterreich\r\n\r\n"));
    EXPECT_EQ(Win1252::decodeLines("a\r\nb\nc"), QStringList({"a", "b", "c"}));
    // A final line end closes the last line instead of opening an empty one, and empty input gives
    // no lines.
    EXPECT_EQ(Win1252::decodeLines("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(Win1252::decodeLines(QByteArray()), QStringList());
}
