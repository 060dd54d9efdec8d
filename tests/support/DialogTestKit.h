#pragma once
#include "support/FakeMainWindowLink.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDatabase.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

// A dialog test: a fresh database, the main window's lists and answered message boxes.
class DialogTest : public ::testing::Test
{
protected:
    TestDatabase db;
    FakeMainWindowLink main;
    MsgBoxRecorder messages;
};

// The dialog's control with this name (a failure of the test when there is none).
template <class W>
W *control(const QWidget &dialog, const char *name)
{
    W *w = dialog.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void enter(const QWidget &dialog, const char *field, const QString &text)
{
    control<QLineEdit>(dialog, field)->setText(text);
}

inline void click(const QWidget &dialog, const char *button)
{
    control<QAbstractButton>(dialog, button)->click();
}

inline void clickOk(const QWidget &dialog)
{
    click(dialog, "cmdok");
}
