/*
 * Builds one grid row per intercom: name and address, Ring and Hang up buttons wired straight to
 * the intercom's slots, a call-state label, and four relay labels in columns 4 to 7. Every label
 * is updated only through the intercom's signals, so the relay labels all start as closed without
 * asking the intercom.
 */
#include "simwindow.h"

#include "intercom.h"
#include "simulation.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString stateText(Intercom::CallState state)
{
    switch (state) {
    case Intercom::CallState::Calling:
        return SimWindow::tr("calling");
    case Intercom::CallState::Ringing:
        return SimWindow::tr("called by Tivok");
    case Intercom::CallState::InCall:
        return SimWindow::tr("in call");
    case Intercom::CallState::Idle:
        break;
    }
    // Idle, and any value outside the listed cases, reads as idle.
    return SimWindow::tr("idle");
}

void showRelay(QLabel *label, int relay, bool on)
{
    label->setText(QStringLiteral("%1 %2").arg(relay + 1).arg(on ? SimWindow::tr("open")
                                                                 : SimWindow::tr("closed")));
    // Green for an open relay, grey for a closed one.
    label->setStyleSheet(on ? QStringLiteral("background: #2fbf4f; color: white; padding: 2px")
                            : QStringLiteral("background: #606060; color: white; padding: 2px"));
}

} // namespace

SimWindow::SimWindow(Simulation *simulation, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Tivok intercom simulator"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    for (Intercom *intercom : simulation->intercoms()) {
        const IntercomSettings &s = intercom->settings();
        // The name is HTML-escaped because the label renders rich text; the address is inserted as
        // it is.
        grid->addWidget(
            new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(s.name.toHtmlEscaped(), s.address)),
            row, 0);
        auto *ring = new QPushButton(tr("Ring"));
        auto *hangUp = new QPushButton(tr("Hang up"));
        connect(ring, &QPushButton::clicked, intercom, &Intercom::ring);
        connect(hangUp, &QPushButton::clicked, intercom, &Intercom::hangUp);
        grid->addWidget(ring, row, 1);
        grid->addWidget(hangUp, row, 2);
        auto *state = new QLabel(stateText(intercom->callState()));
        // Sized for the longest state text, so the column keeps its width when the state changes.
        state->setMinimumWidth(state->fontMetrics().horizontalAdvance(tr("called by Tivok")));
        connect(intercom, &Intercom::callStateChanged, state,
                [state](Intercom::CallState s) { state->setText(stateText(s)); });
        grid->addWidget(state, row, 3);
        for (int relay = 0; relay < 4; ++relay) {
            auto *label = new QLabel;
            showRelay(label, relay, false);
            connect(intercom, &Intercom::relayChanged, label, [label, relay](int changed, bool on) {
                // Every relay label hears every relay change and keeps only its own index.
                if (changed == relay)
                    showRelay(label, relay, on);
            });
            grid->addWidget(label, row, 4 + relay);
        }
        ++row;
    }
}
