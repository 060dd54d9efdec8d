#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The small input dialog for a chip-ring code typed by hand: up to eight hexadecimal digits,
// accepted only when all eight are there. OK writes the text to `enteredCode` and closes;
// Cancel and the close box leave `enteredCode` as it was.
class frmeingabebox : public QDialog
{
    Q_OBJECT
public:
    explicit frmeingabebox(QString &enteredCode, QWidget *parent = nullptr);

    QLineEdit *txteingabe = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdcancel = nullptr;

private:
    void Form_Load();
    void cmdok_Click();

    QString &m_enteredCode;
};
