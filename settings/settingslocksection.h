// One lock section of the settings dialog: a relay's DTMF code and the
// auxiliary camera beside it (link, user name, password), with the lock's
// picture at the left. The dialog builds its four sections from this one
// template.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

class SettingsLockSection : public QWidget
{
    Q_OBJECT
public:
    // number: 1 to 4. The edits get the object names the dialog's handlers
    // and translations know them by.
    SettingsLockSection(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    // The lock picture for a screen scale (drawn transparent).
    void loadPicture(int screenScale);
    void setFieldsEnabled(bool enabled);
    void clearFields();

    QLabel *Image = nullptr;
    QLineEdit *DtmfEdit = nullptr;
    QLineEdit *LinkEdit = nullptr;
    QLineEdit *UserEdit = nullptr;
    QLineEdit *PasswordEdit = nullptr;

    static QString lockPictureName(int number, int screenScale);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    int m_number;
    QLabel *m_dtmfLabel = nullptr;
    QLabel *m_linkLabel = nullptr;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
};
