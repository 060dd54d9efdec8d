/*
 * Drives the sort-order question through GetSortOrder and checks both what it answers and what it
 * stores in Corvana.ini. GetSortOrder blocks in a modal dialog, so ask() first queues a zero-delay
 * timer. Its callback finds the active modal widget, notes the checked radio button and the
 * caption of optNummer, optionally checks another option, then clicks a named button. Each purpose
 * keeps its answer under the key "Sortiert nach" in its own section: Ausdruck for Print,
 * ExelExport for ExcelExport.
 */
#include "data/IniFile.h"
#include "evaluation/frmSortOrder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SortOrderTest : public ::testing::Test
{
protected:
    IniFile ini() const { return IniFile(db.file(QStringLiteral("Corvana.ini"))); }
    QString stored(const char *section) const
    {
        // The default "<keiner>" tells a section holding no answer from one that does; the test
        // relies on a value set to an empty string reading back as this default, as the check on
        // the other section shows.
        return ini().GetStringValue(QString::fromLatin1(section), QStringLiteral("Sortiert nach"), QStringLiteral("<keiner>"));
    }

    // Asks with the dialog answered by `button` after choosing `option` (none: keep the preselection);
    // notes the preselected option and the first option's caption.
    QString ask(int purpose, const char *option, const char *button)
    {
        // The timer fires only once the dialog's own event loop runs inside the call below, which
        // is why the answer is scheduled before the call is made.
        QTimer::singleShot(0, [this, option, button] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            for (QRadioButton *o : dialog->findChildren<QRadioButton *>())
                if (o->isChecked())
                    preselected = o->objectName();
            firstCaption = dialog->findChild<QRadioButton *>(QStringLiteral("optNummer"))->text();
            if (*option)
                dialog->findChild<QRadioButton *>(QString::fromLatin1(option))->setChecked(true);
            dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        });
        return GetSortOrder(nullptr, purpose);
    }

    TestDatabase db;
    QString preselected;
    QString firstCaption;
};

TEST_F(SortOrderTest, RemembersTheAnswerOfEachPurposeInItsOwnSection)
{
    const struct
    {
        int purpose;
        const char *section, *before, *preselected, *firstCaption, *choose, *answer;
    } cases[] = {
        {frmSortOrder::Print, "Ausdruck", "", "optTaubenNummer", "Rang", "optNummer", "Rang"},
        {frmSortOrder::Print, "Ausdruck", "rang", "optNummer", "Rang", "optZuechterName", "ZuechterName"},
        {frmSortOrder::Print, "Ausdruck", "zuechtername", "optZuechterName", "Rang", "", "ZuechterName"},
        {frmSortOrder::Print, "Ausdruck", "Nummer", "optTaubenNummer", "Rang", "", "TaubenNummer"},
        {frmSortOrder::ExcelExport, "ExelExport", "", "optTaubenNummer", "Nummer", "optNummer", "Nummer"},
        {frmSortOrder::ExcelExport, "ExelExport", "NUMMER", "optNummer", "Nummer", "optZuechterName", "ZuechterName"},
    };
    // The stored value is matched regardless of case ("rang", "zuechtername", "NUMMER"), and the
    // same text can preselect differently per purpose: "Nummer" under Ausdruck preselects
    // optTaubenNummer, because there optNummer's caption is "Rang".
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.before);
        // Both sections are emptied first so each case starts with only its own stored value.
        ini().SetStringValue(QStringLiteral("Ausdruck"), QStringLiteral("Sortiert nach"), QString());
        ini().SetStringValue(QStringLiteral("ExelExport"), QStringLiteral("Sortiert nach"), QString());
        ini().SetStringValue(QString::fromLatin1(c.section), QStringLiteral("Sortiert nach"), QString::fromLatin1(c.before));
        const QString other = QString::fromLatin1(c.purpose == frmSortOrder::Print ? "ExelExport" : "Ausdruck");

        EXPECT_EQ(ask(c.purpose, c.choose, "cmdok"), QString::fromLatin1(c.answer));
        EXPECT_EQ(preselected, QString::fromLatin1(c.preselected));
        EXPECT_EQ(firstCaption, QString::fromLatin1(c.firstCaption));
        EXPECT_EQ(stored(c.section), QString::fromLatin1(c.answer));
        EXPECT_EQ(ini().GetStringValue(other, QStringLiteral("Sortiert nach"), QStringLiteral("<keiner>")), QStringLiteral("<keiner>"));

        // Cancel afterwards answers nothing and keeps the stored answer.
        EXPECT_EQ(ask(c.purpose, "optTaubenNummer", "cmdcancel"), QString());
        EXPECT_EQ(stored(c.section), QString::fromLatin1(c.answer));
    }
}

} // namespace
