#pragma once
#include "MainWindowTestKit.h"

#include "data/RuntimeError.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

// While it lives, every modal dialog that opens is handed to `answer` (which must close it);
// the object names of the dialogs seen are kept. Without an answer a dialog is rejected.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QDialog *)> answer = {}) : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == m_handling)
                return;
            m_handling = dialog;
            seen << dialog->objectName();
            isNewRecordSeen << Global::IsNewRecord;
            if (m_answer)
                m_answer(dialog);
            else
                dialog->reject();
            m_handling = nullptr;
        });
        m_timer.start();
    }

    QStringList seen;
    QList<bool> isNewRecordSeen;

private:
    std::function<void(QDialog *)> m_answer;
    QTimer m_timer;
    QDialog *m_handling = nullptr;
};

// Answers input boxes in turn: each text is typed and confirmed; an empty optional cancels.
inline std::function<void(QDialog *)> InputAnswers(QList<std::optional<QString>> *answers)
{
    return [answers](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        if (!input || answers->isEmpty()) {
            dialog->reject();
            return;
        }
        const std::optional<QString> answer = answers->takeFirst();
        if (!answer) {
            input->reject();
            return;
        }
        input->setTextValue(*answer);
        input->accept();
    };
}

// The main window in master-data mode with the focus on one of its lists.
class RecordCommandsTest : public MainWindowTest
{
protected:
    void startShown()
    {
        start();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void enterMasterData()
    {
        startShown();
        window->mnuErfassen_Click();
        boxes.shown.clear(); // the failed device start of the test port
    }

    void focus(QWidget *list)
    {
        list->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(window->focusWidget(), list);
    }

    // Selects the row of `list` whose first column is `text`.
    void selectRow(QTreeWidget *list, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = list->findItems(text, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->clearSelection();
        list->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }

    QString selectedRow(const QTreeWidget *list) const
    {
        const QList<QTreeWidgetItem *> selected = list->selectedItems();
        return selected.size() == 1 ? selected.first()->text(0) : QStringLiteral("<%1 selected>").arg(selected.size());
    }

    QVariant ringOf(const QString &nummer) const
    {
        return db.scalar(QStringLiteral("SELECT ERing FROM Tauben WHERE Nummer = ?"), {nummer});
    }

    qint64 count(const QString &sql, const QVariantList &values = {}) const
    {
        return db.scalar(sql, values).toLongLong();
    }

    void toolbar(const char *key) { window->ToolBar->click(QString::fromLatin1(key)); }
};

inline QDialog *asDialog(QWidget *widget)
{
    return qobject_cast<QDialog *>(widget);
}
