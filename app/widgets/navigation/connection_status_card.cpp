/*
 * Displays the connection state as one centred text, and hands the same flag to restyle() so that
 * text and look change together.
 */
#include "app/widgets/navigation/connection_status_card.h"

#include "app/styles/restyle.h"
#include "app/widgets/common/label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString CONNECTED = QStringLiteral("اتصال برقرار است");
const QString DISCONNECTED = QStringLiteral("اتصال شما قطع است");

} // namespace

ConnectionStatusCard::ConnectionStatusCard(bool connected, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("connectionStatusCard"));
    setFixedHeight(46);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);

    // Both texts are Persian: the label takes their direction once.
    status_label_ = label(CONNECTED, QStringLiteral("body"), this);
    status_label_->setObjectName(QStringLiteral("connectionStatus"));
    status_label_->setAlignment(Qt::AlignCenter);
    row->addWidget(status_label_, 1);

    // Comes last because set_connected() writes to status_label_. It also replaces the text given
    // at creation, so a card created with false starts out as disconnected.
    set_connected(connected);
}

void ConnectionStatusCard::set_connected(bool connected) {
    connected_ = connected;
    status_label_->setText(connected ? CONNECTED : DISCONNECTED);
    restyle(this, "connected", connected);
}
