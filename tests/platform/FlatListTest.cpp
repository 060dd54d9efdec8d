/*
 * Checks FlatList::findRow, which returns the index of the first row whose cell in the given
 * column equals the text, or -1 when none does. The test also checks that its answers stay right
 * after appendRow, appendRows and clear.
 */
#include "platform/FlatList.h"

#include <gtest/gtest.h>

TEST(FlatList, FindRowGivesTheFirstRowShowingATextAndFollowsAppendsAndClear)
{
    FlatList list;
    list.setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Ring")});
    list.appendRows({{QStringLiteral("1"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("B")}});
    EXPECT_EQ(list.findRow(1, QStringLiteral("B")), 1);
    list.appendRow({QStringLiteral("3"), QStringLiteral("A")});
    list.appendRow({QStringLiteral("4"), QStringLiteral("C")});
    EXPECT_EQ(list.findRow(1, QStringLiteral("A")), 0) << "a text shown twice: its first row";
    EXPECT_EQ(list.findRow(1, QStringLiteral("C")), 3) << "a row appended after the last search";
    EXPECT_EQ(list.findRow(0, QStringLiteral("3")), 2) << "another column";
    EXPECT_EQ(list.findRow(1, QStringLiteral("D")), -1);
    // After clear, a text found earlier gives -1, and the next appended row is row 0 again.
    list.clear();
    EXPECT_EQ(list.findRow(1, QStringLiteral("A")), -1);
    list.appendRow({QStringLiteral("1"), QStringLiteral("C")});
    EXPECT_EQ(list.findRow(1, QStringLiteral("C")), 0);
}
