/*
 * Lays out a title label, a stretch and, when an action text is given, a text button in one row,
 * and relays that button's clicks as action_clicked.
 */
#include "app/widgets/common/section_header.h"

#include "app/widgets/common/label.h"

#include <QHBoxLayout>

SectionHeader::SectionHeader(const QString& title, const std::optional<QString>& action_text,
                             QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(label(title, QStringLiteral("sectionTitle")));
    row->addStretch();
    // An empty string counts as absent: action_button_ then stays null and the title stands alone.
    if (action_text && !action_text->isEmpty()) {
        action_button_ = new QPushButton(*action_text);
        action_button_->setObjectName(QStringLiteral("sectionAction"));
        action_button_->setProperty("variant", QStringLiteral("text"));
        action_button_->setCursor(Qt::PointingHandCursor);
        connect(action_button_, &QPushButton::clicked, this, [this] { Q_EMIT action_clicked(); });
        row->addWidget(action_button_);
    }
}
