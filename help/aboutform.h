// The About window: a picture, the program's name and version, a copyright
// line and what the program is for. Created once; closing only hides it.
#pragma once

#include <QDialog>

class BandPicture;
class QLabel;
class QPushButton;

class TForm_About : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_About(QWidget *parent = nullptr);

    // The picture's name for the screen's density.
    static QString aboutPictureName();

    void FormShow();
    void Button1Click() { close(); }

    BandPicture *AboutImage = nullptr;
    QLabel *Label4 = nullptr; // the version
    QLabel *Label3 = nullptr; // the copyright line
    QLabel *Memo1 = nullptr; // the two lines of description, centred
    QPushButton *Button1 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
};
