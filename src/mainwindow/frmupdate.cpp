#include "mainwindow/frmupdate.h"

#include "masterdata/DialogKit.h"
#include "data/Helpers.h"
#include "mainwindow/Pictures.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

std::function<void(const QString &)> frmupdate::OpenLink = [](const QString &url) {
    QDesktopServices::openUrl(QUrl(url));
};

frmupdate::frmupdate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmupdate"));
    setWindowTitle(QStringLiteral("Update"));
    Picture1 = NamedControl<QLabel>(this, QStringLiteral("Picture1"));
    Picture1->setPixmap(LogoPicture(QSize(160, 74)));
    lblAppData = NamedControl<QLabel>(this, QStringLiteral("lblAppData"));
    lblversion = NamedControl<QLabel>(this, QStringLiteral("lblversion"));
    lbllink = NamedControl<QLabel>(this, QStringLiteral("lbllink"));
    QFont linkFont = lbllink->font();
    linkFont.setUnderline(true);
    lbllink->setFont(linkFont);
    lbllink->setCursor(Qt::PointingHandCursor);
    lbllink->installEventFilter(this);
    cmdSchliessen = NamedControl<QPushButton>(this, QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"));
    connect(cmdSchliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Picture1, 0, 0, 3, 1);
    grid->addWidget(lblAppData, 0, 1);
    grid->addWidget(lblversion, 1, 1);
    grid->addWidget(lbllink, 2, 1);
    grid->addWidget(cmdSchliessen, 3, 1, Qt::AlignRight);
}

void frmupdate::lbllink_Click()
{
    const QString link = lbllink->text().trimmed();
    // An empty link, or an OpenLink set to an empty function, opens nothing.
    if (!link.isEmpty() && OpenLink)
        OpenLink(QStringLiteral("http://") + link);
}

void frmupdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on every show, after the base class has done its part.
    CenterForm(this);
}

bool frmupdate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbllink && event->type() == QEvent::MouseButtonRelease)
        lbllink_Click();
    // The event is passed on in every case, so the label still gets its own handling of the
    // release.
    return QDialog::eventFilter(watched, event);
}
