/*
 * Builds one lock section: a picture label and four edits whose object names come from a table row
 * chosen by the section number, laid out in a grid beside the picture. retranslate sets the
 * captions and hints at construction and again on each language change. The picture stays empty
 * until the owner calls loadPicture with the screen scale.
 */
#include "settingslocksection.h"

#include "widgets/pictures.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

// The controls of each section by their design names.
struct SectionNames
{
    const char *image;
    const char *dtmf;
    const char *link;
    const char *user;
    const char *password;
};
// Row k holds the names for section k+1.
constexpr SectionNames Names[4] = {
    {"Image1", "Edit3", "Edit4", "Edit28", "Edit25"},
    {"Image2", "Edit9", "Edit20", "Edit29", "Edit24"},
    {"Image3", "Edit10", "Edit12", "Edit30", "Edit26"},
    {"Image4", "Edit22", "Edit23", "Edit6", "Edit27"},
};

const QString ExampleLink = QStringLiteral("http://192.168.1.250/video.mjpg");
const QString RtspExampleLink = QStringLiteral("rtsp://192.168.1.250:554/stream");

} // namespace

SettingsLockSection::SettingsLockSection(int number, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
{
    // Numbers outside 1 to 4 are clamped for the table lookup only: number 0 uses row 0 and number
    // 6 uses row 3, while m_number and the object name keep the given value.
    const SectionNames &names = Names[qBound(1, number, 4) - 1];
    setObjectName(QStringLiteral("LockSection%1").arg(number));

    Image = new QLabel(this);
    Image->setObjectName(QLatin1String(names.image));
    Image->setAlignment(Qt::AlignCenter);
    Image->setAttribute(Qt::WA_TranslucentBackground);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    DtmfEdit = edit(names.dtmf);
    LinkEdit = edit(names.link);
    UserEdit = edit(names.user);
    PasswordEdit = edit(names.password);
    PasswordEdit->setEchoMode(QLineEdit::Password);

    // The link edits of the first three sections are marked "@", the last
    // one "#", as on the footnote of the dialog.
    auto *mark = new QLabel(number < 4 ? QStringLiteral("@") : QStringLiteral("#"), this);
    mark->setObjectName(QStringLiteral("LinkMark%1").arg(number));

    // The grid has no parent yet; it becomes part of the section when the row layout below takes
    // it.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    auto label = [this](QLineEdit *buddy) {
        auto *l = new QLabel(this);
        l->setBuddy(buddy);
        return l;
    };
    // The labels are kept as members so retranslate can set their texts; they stay empty until
    // then.
    m_dtmfLabel = label(DtmfEdit);
    m_linkLabel = label(LinkEdit);
    m_userLabel = label(UserEdit);
    m_passwordLabel = label(PasswordEdit);
    QLabel *dtmfLabel = m_dtmfLabel;
    QLabel *linkLabel = m_linkLabel;
    QLabel *userLabel = m_userLabel;
    QLabel *passwordLabel = m_passwordLabel;

    // Five columns: 0 the mark, 1 the link label, 2 the DTMF, link or user edit, 3 the password
    // label, 4 the password edit; the DTMF and user labels span columns 0 and 1, the DTMF and link
    // edits span 2 to 4. Columns 2 and 4 share the spare width.
    grid->addWidget(dtmfLabel, 0, 0, 1, 2);
    grid->addWidget(DtmfEdit, 0, 2, 1, 3);
    grid->addWidget(mark, 1, 0);
    grid->addWidget(linkLabel, 1, 1);
    grid->addWidget(LinkEdit, 1, 2, 1, 3);
    grid->addWidget(userLabel, 2, 0, 1, 2);
    grid->addWidget(UserEdit, 2, 2);
    grid->addWidget(passwordLabel, 2, 3);
    grid->addWidget(PasswordEdit, 2, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(Image);
    row->addLayout(grid, 1);

    retranslate();
}

void SettingsLockSection::retranslate()
{
    m_dtmfLabel->setText(tr("DTMF kód pro sepnutí:"));
    m_linkLabel->setText(tr("Link na video z pomocné kamery:"));
    m_userLabel->setText(tr("Uživatelské jméno:"));
    m_passwordLabel->setText(tr("Heslo:"));
    // Each edit gets the same text as tooltip and status tip. The link hint joins two translated
    // sentences around the quoted example links, which stay untranslated.
    const std::pair<QLineEdit *, QString> hints[]
        = {{DtmfEdit,
            tr("Číselný DTMF kód pro otevření dveří. (je-li ve vchodovém komunikátoru nastaveno)")},
           {LinkEdit,
            tr("Link na video z pomocné vchodové kamery. Například ") + QLatin1Char('"')
                + ExampleLink + QLatin1Char('"') + QLatin1Char(' ')
                + tr("Kamera s RTSP (H.264, H.265 nebo MJPEG) má link začínající rtsp://, "
                     "například ")
                + QLatin1Char('"') + RtspExampleLink + QLatin1Char('"')},
           {UserEdit, tr("Uživatelské jméno k pomocné kameře (je-li požadováno heslo)")},
           {PasswordEdit, tr("Heslo k pomocné kameře (je-li požadováno)")}};
    for (const auto &[edit, hint] : hints) {
        edit->setToolTip(hint);
        edit->setStatusTip(hint);
    }
}

void SettingsLockSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString SettingsLockSection::lockPictureName(int number, int screenScale)
{
    // Example: number 3 at scale 2 gives "zamek_cerny3_120x120"; any scale other than 1 or 2 gives
    // the 90x90 name.
    const QString size = screenScale == 1 ? QStringLiteral("60x60")
        : screenScale == 2                ? QStringLiteral("120x120")
                                          : QStringLiteral("90x90");
    return QStringLiteral("zamek_cerny%1_").arg(number) + size;
}

void SettingsLockSection::loadPicture(int screenScale)
{
    // The label side matches the size in the picture name and is set before loading, so a missing
    // picture leaves an empty square of the same size.
    const int side = screenScale == 1 ? 60 : screenScale == 2 ? 120 : 90;
    Image->setFixedSize(side, side);
    const QImage picture = Pictures::load(lockPictureName(m_number, screenScale));
    if (picture.isNull())
        Image->clear();
    else
        Image->setPixmap(QPixmap::fromImage(picture));
}

void SettingsLockSection::setFieldsEnabled(bool enabled)
{
    // All four edits at once; the picture label is left as it is.
    for (QLineEdit *e : {DtmfEdit, LinkEdit, UserEdit, PasswordEdit})
        e->setEnabled(enabled);
}

void SettingsLockSection::clearFields()
{
    for (QLineEdit *e : {DtmfEdit, LinkEdit, UserEdit, PasswordEdit})
        e->clear();
}
