#pragma once
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// The notice of a newer program version. None of its texts passes through the translation.
class frmupdate : public QDialog
{
    Q_OBJECT
public:
    explicit frmupdate(QWidget *parent = nullptr);

    QLabel *Picture1;
    QLabel *lblAppData;
    QLabel *lblversion;
    QLabel *lbllink; // the download page without its scheme
    QPushButton *cmdSchliessen;

    // Opens the link in the desktop's browser; replaceable (tests).
    static std::function<void(const QString &url)> OpenLink;

    void lbllink_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
