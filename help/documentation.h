// The documentation window: one panel per document, each with an icon that
// opens the document's PDF from the program's doc/ folder in the desktop's
// viewer. Created once; closing only hides it.
#pragma once

#include <QDialog>

#include <array>

class BandPicture;
class PdfIcon;
class QLabel;
class QPushButton;
class QScrollArea;

class TDocumentation : public QDialog
{
    Q_OBJECT
public:
    static constexpr int TopicCount = 8;

    struct Topic
    {
        const char *title; // design text
        const char *iconName; // the icon's designer name
        const char *document; // relative to the program folder
    };
    static const std::array<Topic, TopicCount> Topics;

    explicit TDocumentation(QWidget *parent = nullptr);

    // Where the documents are looked for; the program's folder unless a
    // caller (a test) says otherwise.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    QString documentPath(int topic) const; // topic = 0..7

    // The wheel over the topic list scrolls it by the desktop's number of
    // wheel lines per notch; elsewhere it does nothing. Returns whether the
    // wheel was handled.
    bool FormMouseWheel(const QPoint &globalPos, int wheelDelta);

    void openTopic(int topic); // topic = 0..7
    void Image2Click() { openTopic(0); }
    void Image4Click() { openTopic(1); }
    void Image5Click() { openTopic(2); }
    void Image6Click() { openTopic(3); }
    void Image7Click() { openTopic(4); }
    void Image8Click() { openTopic(5); }
    void Image9Click() { openTopic(6); }
    void Image10Click() { openTopic(7); }
    void Button1Click() { close(); }

    QScrollArea *ScrollBox1 = nullptr;
    std::array<PdfIcon *, TopicCount> Icons {}; // Image2, Image4 .. Image10
    std::array<QLabel *, TopicCount> Titles {};
    QLabel *TitleLabel = nullptr;
    QPushButton *Button1 = nullptr;
    BandPicture *TopBand = nullptr;
    BandPicture *BottomBand = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void retranslate();

    QString m_programFolder;
};
