#pragma once
#include "platform/MsgBox.h"

#include <QList>

// Answers every message box while it lives and keeps what was shown.
// Answers come from the queue in order; when it is empty, `fallback` answers.
class MsgBoxRecorder
{
public:
    explicit MsgBoxRecorder(QMessageBox::StandardButton fallback = QMessageBox::Ok)
        : m_fallback(fallback)
    {
        m_previous = SetMsgBoxAnswerer([this](const MsgBoxRequest &r) {
            shown.append(r);
            return answers.isEmpty() ? m_fallback : answers.takeFirst();
        });
    }
    ~MsgBoxRecorder() { SetMsgBoxAnswerer(m_previous); }

    QList<MsgBoxRequest> shown;
    QList<QMessageBox::StandardButton> answers;

    QStringList texts() const
    {
        QStringList out;
        for (const auto &r : shown)
            out << r.text;
        return out;
    }

private:
    QMessageBox::StandardButton m_fallback;
    MsgBoxAnswerer m_previous;
};
