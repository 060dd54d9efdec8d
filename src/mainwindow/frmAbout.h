#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program's name and its full version number.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *Label4; // program name
    QLabel *Label1; // version line
    QLabel *Label3; // maker
    QLabel *Label5; // line naming the maker
    QLabel *Image;
    QPushButton *cmdok;

    // Translates the captions and fills the version line.
    void Form_Load();
};

// "Version " major "." minor (at least two digits) "." revision (at least three digits).
QString AboutVersionLine(qint32 major, qint32 minor, qint32 revision);
