/*
 * Asks for the order of a list (number or rank, breeder name, pigeon number) and keeps the choice
 * in the settings file, separately for printing and for Excel export. GetSortOrder clears the
 * result, preselects the stored answer for the purpose and runs the dialog modally. OK maps the
 * checked option to a stored word, writes it back and accepts, while Cancel leaves the result
 * empty. m_purposeSection carries the purpose from GetSortOrder to cmdok_Click.
 */
#include "evaluation/frmSortOrder.h"

#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both purposes use the same key and differ only in their section.
const QString SortKey = QStringLiteral("Sortiert nach");
const QString PrintSection = QStringLiteral("Ausdruck");
const QString ExcelSection = QStringLiteral("ExelExport");

QRadioButton *option(QWidget *parent, const char *name)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

frmSortOrder::frmSortOrder(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSortOrder"));
    setModal(true);
    fra = new QGroupBox(this);
    fra->setObjectName(QStringLiteral("fra"));
    optNummer = option(fra, "optNummer");
    optZuechterName = option(fra, "optZuechterName");
    optTaubenNummer = option(fra, "optTaubenNummer");
    auto *options = new QVBoxLayout(fra);
    for (QRadioButton *o : {optNummer, optZuechterName, optTaubenNummer})
        options->addWidget(o);
    cmdok = button(this, "cmdok");
    cmdcancel = button(this, "cmdcancel");
    cmdok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdcancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fra);
    layout->addLayout(buttons);
    connect(cmdok, &QPushButton::clicked, this, [this] { cmdok_Click(); });
    connect(cmdcancel, &QPushButton::clicked, this, &QDialog::reject);
    // These are the neutral captions; GetSortOrder later renames optNummer when the purpose is
    // printing.
    SetSortOrderCaptions();
    CenterForm(this);
}

void frmSortOrder::SetSortOrderCaptions()
{
    setWindowTitle(Translate(QStringLiteral("Sortieren nach ...")));
    optNummer->setText(Translate(QStringLiteral("Nummer")));
    optZuechterName->setText(Translate(QStringLiteral("Zuechtername")));
    optTaubenNummer->setText(Translate(QStringLiteral("Tauben-Nr.")));
    cmdcancel->setText(Translate(QStringLiteral("Abbrechen")));
    cmdok->setText(Translate(QStringLiteral("OK")));
}

QString frmSortOrder::GetSortOrder(int purpose)
{
    m_chosenOrder.clear();
    // Any other purpose value preselects nothing and leaves m_purposeSection empty. OK then stores
    // the answer under the Excel section, and with no option checked that answer is
    // "TaubenNummer".
    if (purpose == ExcelExport || purpose == Print) {
        const bool print = purpose == Print;
        // The Excel purpose leaves the section empty, because cmdok_Click only tests for the print
        // section.
        m_purposeSection = print ? PrintSection : QString();
        if (print)
            optNummer->setText(Translate(QStringLiteral("Rang")));
        // Upper-casing makes the match case-insensitive, so a stored "Rang" is compared as "RANG".
        // A missing or unknown value selects the pigeon number.
        const QString stored = SettingsIni().GetStringValue(print ? PrintSection : ExcelSection, SortKey, QString()).toUpper();
        if (stored == (print ? QLatin1String("RANG") : QLatin1String("NUMMER")))
            optNummer->setChecked(true);
        else if (stored == QLatin1String("ZUECHTERNAME"))
            optZuechterName->setChecked(true);
        else
            optTaubenNummer->setChecked(true);
    }
    exec();
    return m_chosenOrder;
}

void frmSortOrder::cmdok_Click()
{
    // The first option stands for "Rang" when printing and "Nummer" otherwise.
    const bool print = m_purposeSection == PrintSection;
    if (optNummer->isChecked())
        m_chosenOrder = print ? QStringLiteral("Rang") : QStringLiteral("Nummer");
    else if (optZuechterName->isChecked())
        m_chosenOrder = QStringLiteral("ZuechterName");
    else
        m_chosenOrder = QStringLiteral("TaubenNummer");
    // The confirmed answer becomes the preselection the next time the same purpose is asked.
    SettingsIni().SetStringValue(print ? PrintSection : ExcelSection, SortKey, m_chosenOrder);
    accept();
}

QString GetSortOrder(QWidget *owner, int purpose)
{
    // Each call builds a fresh dialog, so no checked option or earlier result carries over from a
    // previous call.
    frmSortOrder dialog(owner);
    return dialog.GetSortOrder(purpose);
}
