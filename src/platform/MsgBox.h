#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Every message box of the programs goes through MsgBox, so that tests can answer it.
// Without an answerer it is a modal QMessageBox.
struct MsgBoxRequest
{
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

QMessageBox::StandardButton MsgBox(const QString &text,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   const QString &title = QString(),
                                   QWidget *parent = nullptr,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

using MsgBoxAnswerer = std::function<QMessageBox::StandardButton(const MsgBoxRequest &)>;
// Installs an answerer (tests); returns the previous one. An empty answerer restores the real box.
MsgBoxAnswerer SetMsgBoxAnswerer(MsgBoxAnswerer answerer);
