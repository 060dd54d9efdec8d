/*
 * Shows every message box through MsgBox, handing the request to an installed answerer instead
 * whenever one is set.
 */
#include "platform/MsgBox.h"

#include <QApplication>

namespace {
// Empty until SetMsgBoxAnswerer installs one.
MsgBoxAnswerer g_answerer;
}

MsgBoxAnswerer SetMsgBoxAnswerer(MsgBoxAnswerer answerer)
{
    MsgBoxAnswerer previous = std::move(g_answerer);
    g_answerer = std::move(answerer);
    return previous;
}

QMessageBox::StandardButton MsgBox(const QString &text, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons, const QString &title,
                                   QWidget *parent, QMessageBox::StandardButton defaultButton)
{
    // An empty title becomes the application name, for the answerer as for the box.
    const QString caption = title.isEmpty() ? QApplication::applicationName() : title;
    if (g_answerer)
        return g_answerer(MsgBoxRequest{text, caption, icon, buttons, defaultButton});
    // Without an owner the box still opens over the window the operator works in.
    QMessageBox box(icon, caption, text, buttons, parent ? parent : QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec returns the pressed standard button as an int.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
