#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `answer` on the next modal dialog as soon as it is shown (looked for every `pollMs`).
inline void AnswerNextModal(std::function<void(QWidget *)> answer, int pollMs = 10)
{
    auto *timer = new QTimer;
    timer->setInterval(pollMs);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}
