/*
 * Builds the About dialog from named child controls placed in a grid. Form_Load then translates
 * the texts of every label without a picture and of the close button, and replaces the placeholder
 * version line with the compiled-in version.
 */
#include "mainwindow/frmAbout.h"

#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/VersionCheck.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// The minor number is padded to two digits and the revision to three: (3, 5, 7) gives "Version
// 3.05.007".
QString AboutVersionLine(qint32 major, qint32 minor, qint32 revision)
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Info"));
    Image = NamedControl<QLabel>(this, QStringLiteral("Image"));
    Image->setPixmap(PigeonPicture(QSize(96, 72)));
    auto *logo = NamedControl<QLabel>(this, QStringLiteral("imgLogo"));
    logo->setPixmap(LogoPicture(QSize(160, 74)));
    Label4 = NamedControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Corvana"));
    QFont nameFont = Label4->font();
    nameFont.setPointSize(16);
    nameFont.setBold(true);
    Label4->setFont(nameFont);
    Label1 = NamedControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Version X.X.X"));
    Label3 = NamedControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("KAVRO"));
    Label5 = NamedControl<QLabel>(this, QStringLiteral("Label5"), QStringLiteral("Zeitmesssystem fuer Brieftauben"));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("Schliessen"));
    // Closing by the button accepts the dialog.
    connect(cmdok, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    // The pigeon spans rows 0 and 1 beside the name and version; the logo spans rows 2 and 3
    // beside the two text lines.
    grid->addWidget(Image, 0, 0, 2, 1);
    grid->addWidget(Label4, 0, 1);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(logo, 2, 0, 2, 1);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Label5, 3, 1);
    grid->addWidget(cmdok, 4, 1, Qt::AlignRight);
    // Runs last, since Form_Load finds the labels among the dialog's children.
    Form_Load();
}

void frmAbout::Form_Load()
{
    // Labels holding a picture have no text and are skipped.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->pixmap().isNull())
            label->setText(Translate(label->text()));
    cmdok->setText(Translate(cmdok->text()));
    const ProgramVersion own = OwnVersion();
    // Set after the translation pass, so the version text itself is never passed to Translate.
    Label1->setText(AboutVersionLine(own.major, own.minor, own.revision));
}
