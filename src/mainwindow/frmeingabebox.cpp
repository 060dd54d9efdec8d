/*
 * A modal entry box for a chip-ring code. The constructor builds the field and the two buttons and
 * limits the field to eight hexadecimal digits, through both a length cap and a validator;
 * Form_Load then sizes, centres and translates the box. OK accepts only an entry of full length
 * and writes it through the reference taken in the constructor; a shorter entry gets the focus
 * back with all of its text selected.
 */
#include "mainwindow/frmeingabebox.h"

#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/Helpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int ChipCodeLength = 8;
}

frmeingabebox::frmeingabebox(QString &enteredCode, QWidget *parent) : QDialog(parent), m_enteredCode(enteredCode)
{
    setObjectName(QStringLiteral("frmeingabebox"));
    setWindowTitle(QStringLiteral("Eingabe"));
    txteingabe = NamedControl<QLineEdit>(this, QStringLiteral("txteingabe"));
    txteingabe->setMaxLength(ChipCodeLength);
    // Typed and pasted text alike: hexadecimal digits only.
    txteingabe->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(ChipCodeLength)), txteingabe));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdcancel = NamedControl<QPushButton>(this, QStringLiteral("cmdcancel"), QStringLiteral("Abbrechen"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txteingabe);
    layout->addLayout(ButtonRow({cmdok, cmdcancel}));

    connect(cmdok, &QPushButton::clicked, this, &frmeingabebox::cmdok_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmeingabebox::Form_Load()
{
    adjustSize();
    CenterForm(this);
    setWindowTitle(Translate(QStringLiteral("El.Ring")));
    cmdcancel->setText(Translate(cmdcancel->text()));
}

void frmeingabebox::cmdok_Click()
{
    // The validator lets through 0 to 8 digits, so a short entry such as "1A2B" gets here and is
    // refused.
    if (txteingabe->text().size() < ChipCodeLength) {
        FocusAndSelectAll(txteingabe);
        return;
    }
    m_enteredCode = txteingabe->text();
    accept();
}
