/*
 * Builds a settings row once, in the constructor: a leading widget, a column of title and
 * description, then the value, switch and chevron the options ask for. A description, value or
 * switch left out keeps its pointer null, and is_on and the setters check for that, so these parts
 * can be changed later but not added. User input leaves through two signals: toggled from the
 * switch, clicked from a left-button release on the row.
 */
#include "app/widgets/common/settings_row.h"

#include "app/utils/text_direction.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/switch.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

SettingsRow::SettingsRow(const QString& title, const Options& options, QWidget* parent)
    : QFrame(parent) {
    setMinimumHeight(64);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    if (options.leading != nullptr) {
        row->addWidget(options.leading, 0, Qt::AlignVCenter);
    }

    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    QLabel* title_label = label(title, QStringLiteral("cardTitle"));
    texts->addWidget(title_label);
    if (options.description && !options.description->isEmpty()) {
        description_ = label(*options.description, QStringLiteral("caption"));
        description_->setObjectName(QStringLiteral("rowDescription"));
        texts->addWidget(description_);
    }
    if (options.rtl) {
        align_text(title_label, Qt::AlignLeading);
        align_text(description_, Qt::AlignLeading);
    }
    // The text column alone stretches, which pushes the value, switch and chevron to the trailing
    // edge.
    row->addLayout(texts, 1);

    if (!options.value.isEmpty()) {
        value_ = label(options.value, QStringLiteral("muted"));
        value_->setObjectName(QStringLiteral("rowValue"));
        // value_ltr is tested first, so an e-mail address in an rtl row is kept left-to-right
        // instead of getting the leading alignment.
        if (options.value_ltr) {
            keep_left_to_right(value_, Qt::AlignTrailing);
        } else if (options.rtl) {
            align_text(value_, Qt::AlignLeading);
        }
        row->addWidget(value_, 0, Qt::AlignVCenter);
    }

    if (options.toggle) {
        switch_ = new Switch(*options.toggle);
        switch_->setObjectName(QStringLiteral("rowSwitch"));
        switch_->setAccessibleName(title);
        // Clicks and keys only: set_on is not the operator's doing.
        connect(switch_, &QAbstractButton::clicked, this, &SettingsRow::toggled);
        row->addWidget(switch_, 0, Qt::AlignVCenter);
    }

    if (options.chevron) {
        QLabel* chevron =
            label(GLYPHS.value(QStringLiteral("chevron_right")), QStringLiteral("muted"));
        chevron->setProperty("glyph", QStringLiteral("rowChevron"));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
    }
}

bool SettingsRow::is_on() const {
    return switch_ != nullptr && switch_->isChecked();
}

void SettingsRow::set_on(bool on) {
    if (switch_ != nullptr) {
        switch_->setChecked(on);
    }
}

// A row built without a description, or with an empty one, has no label to fill, and the call does
// nothing.
void SettingsRow::set_description(const QString& text) {
    if (description_ != nullptr) {
        description_->setText(text);
    }
}

void SettingsRow::set_value(const QString& text) {
    if (value_ != nullptr) {
        value_->setText(text);
    }
}

// A left click on the switch is accepted by the switch itself and does not reach this handler, so
// it gives toggled without clicked.
void SettingsRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
    }
    QFrame::mouseReleaseEvent(event);
}
