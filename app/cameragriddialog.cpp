/*
 * Shows two size buttons and nine door lists laid out 3 × 3. setChoice loads a size and a
 * row-major list of doors, and gridSize and doors read the user's answer back. A small choice uses
 * only the top left lists, and sizeChosen disables the rest whenever the size changes. The first
 * item of each list carries CameraGrid::NoDoor and each other item carries its door index, so the
 * lists hand back door numbers rather than positions.
 */
#include "cameragriddialog.h"

#include "config/cameragrid.h"
#include "model/global.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// m_tiles is declared with nine slots; this ties that count to CameraGrid::MaxTiles.
static_assert(CameraGrid::MaxTiles == 9);

CameraGridDialog::CameraGridDialog(QWidget *parent)
    : QDialog(parent)
    , m_small(new QRadioButton(this))
    , m_large(new QRadioButton(this))
{
    m_small->setText(tr("2 × 2"));
    m_large->setText(tr("3 × 3"));
    setObjectName(QStringLiteral("CameraGridDialog"));
    setWindowTitle(tr("Kamery mřížky"));
    m_small->setObjectName(QStringLiteral("GridSmall"));
    m_large->setObjectName(QStringLiteral("GridLarge"));
    auto *column = new QVBoxLayout(this);

    auto *sizeBox = new QGroupBox(tr("Velikost mřížky"), this);
    auto *sizeRow = new QHBoxLayout(sizeBox);
    sizeRow->addWidget(m_small);
    sizeRow->addWidget(m_large);
    sizeRow->addStretch(1);
    column->addWidget(sizeBox);
    // Only the small button is connected: the two buttons are exclusive, so choosing either one
    // toggles this one.
    connect(m_small, &QRadioButton::toggled, this, &CameraGridDialog::sizeChosen);

    // The lists stand where their tiles stand in the grid.
    auto *tilesBox = new QGroupBox(tr("Vchody v dlaždicích"), this);
    auto *tiles = new QGridLayout(tilesBox);
    const TConfig &config = Global::Config;
    for (int i = 0; i < CameraGrid::MaxTiles; ++i) {
        auto *list = new QComboBox(tilesBox);
        list->setObjectName(QStringLiteral("GridTile%1").arg(i + 1));
        list->addItem(tr("(žádný)"), CameraGrid::NoDoor);
        // Bounded by both the configured count and MaxDoors, so no door index at or above MaxDoors
        // is offered.
        for (int d = 0; d < config.Doors && d < MaxDoors; ++d)
            list->addItem(QStringLiteral("%1 – %2").arg(d + 1).arg(config.Door[d].DoorName), d);
        list->setMinimumContentsLength(12);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        tiles->addWidget(list, i / CameraGrid::LargeSize, i % CameraGrid::LargeSize);
        m_tiles[i] = list;
    }
    column->addWidget(tilesBox);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("GridOk"));
    ok->setDefault(true);
    buttons->addButton(tr("Zrušit"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void CameraGridDialog::setChoice(int size, const QList<int> &doors)
{
    (size == CameraGrid::SmallSize ? m_small : m_large)->setChecked(true);
    // Reset first, so lists outside the new size, or past the end of doors, show none instead of
    // an earlier choice.
    for (QComboBox *list : m_tiles)
        list->setCurrentIndex(0);
    const int side = gridSize();
    for (int t = 0; t < doors.size() && t < side * side; ++t) {
        // A small grid's tile t is mapped onto the three-wide layout: with side 2, t = 3 is row 1,
        // column 1, so it goes to list 4.
        QComboBox *list = m_tiles[(t / side) * CameraGrid::LargeSize + t % side];
        const int at = list->findData(doors[t]);
        // A door that is not among the list's items falls back to none.
        list->setCurrentIndex(at < 0 ? 0 : at);
    }
    // Called directly because setChecked on a button that is already checked emits no toggled
    // signal.
    sizeChosen();
}

int CameraGridDialog::gridSize() const
{
    return m_small->isChecked() ? CameraGrid::SmallSize : CameraGrid::LargeSize;
}

QList<int> CameraGridDialog::doors() const
{
    // The tiles of a 2×2 grid are the top left ones of the lists.
    const int size = gridSize();
    QList<int> doors;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column)
            doors << m_tiles[row * CameraGrid::LargeSize + column]->currentData().toInt();
    }
    return doors;
}

void CameraGridDialog::sizeChosen()
{
    const int size = gridSize();
    for (int i = 0; i < CameraGrid::MaxTiles; ++i) {
        const bool used = i / CameraGrid::LargeSize < size && i % CameraGrid::LargeSize < size;
        m_tiles[i]->setEnabled(used);
    }
}
