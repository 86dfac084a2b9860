#include "app/pages/conversations/notification_button.h"

#include "app/widgets/common/badge.h"
#include "app/widgets/common/icon_button.h"

#include <QAbstractButton>
#include <algorithm>

NotificationButton::NotificationButton(const QString& icon_key, const QString& tooltip,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("notificationButton"));
    setFixedSize(44, 42);
    button_ = new IconButton(icon_key, tooltip, false, this);
    button_->move(2, 4);
    badge_ = new Badge(0, QStringLiteral("red"), this);
    badge_->setObjectName(QStringLiteral("notificationBadge"));
    badge_->move(25, 0);
    badge_->hide();
    connect(button_, &QAbstractButton::clicked, this, &NotificationButton::clicked);
}

void NotificationButton::set_count(qint64 value) {
    const qint64 count = std::max<qint64>(0, value);
    badge_->setText(QString::number(count));
    badge_->adjustSize();
    // At x 20 or beyond, unless that would cut a long count at the bell's
    // edge: then it moves left over the icon as far as it must.
    const int fitting = std::max(0, width() - badge_->width());
    badge_->move(std::min(std::max(20, width() - badge_->width() - 1), fitting), 0);
    badge_->setVisible(count > 0);
}
