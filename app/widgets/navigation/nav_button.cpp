/*
 * Lays out one navigation entry and keeps its selected and unread state. Mouse release, the
 * activation keys and the accessible press action all end in activate(), which only emits
 * clicked() with the destination. The entry does not select itself: its owner answers by calling
 * set_selected(). apply_style() derives the whole look from selected_, and hovering overrides just
 * the "look" property until the pointer leaves.
 */
#include "app/widgets/navigation/nav_button.h"

#include "app/styles/palette.h"
#include "app/styles/restyle.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/focus_ring_overlay.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/label.h"
#include "app/widgets/navigation/navigation_accessible.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

NavButton::NavButton(const QString& destination, const QString& title, const QString& glyph_key,
                     QWidget* parent)
    : QFrame(parent)
    , destination_(destination)
    , title_(title) {
    setFixedHeight(48);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    install_navigation_accessibility();
    setAccessibleName(title);
    setToolTip(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(9);

    // A key that is missing from GLYPHS is shown as its own text.
    icon_label_ = new QLabel(GLYPHS.value(glyph_key, glyph_key), this);
    icon_label_->setObjectName(QStringLiteral("navIcon"));
    icon_label_->setTextFormat(Qt::PlainText);
    icon_label_->setAlignment(Qt::AlignCenter);
    icon_label_->setFixedWidth(28);
    row->addWidget(icon_label_);

    text_label_ = label(title, QStringLiteral("body"), this);
    text_label_->setObjectName(QStringLiteral("navText"));
    row->addWidget(text_label_, 0, Qt::AlignLeading | Qt::AlignVCenter);

    badge_ = new Badge(QString(), QStringLiteral("red"), this);
    badge_->setObjectName(QStringLiteral("navBadge"));
    badge_->hide();
    row->addWidget(badge_, 0, Qt::AlignLeading | Qt::AlignVCenter);

    // The selection mark runs down the trailing edge.
    row->addStretch(1);
    indicator_ = new QFrame(this);
    indicator_->setObjectName(QStringLiteral("navIndicator"));
    indicator_->setFixedWidth(3);
    indicator_->hide();
    row->addWidget(indicator_);

    // Over the children, so it crosses the selection mark too.
    ring_ = new FocusRingOverlay(this, this, 8);
    // Needs the labels and the ring to exist, since it styles all of them.
    apply_style();
}

// The single place that maps selected_ to styles. The ring changes colour too, to the one meant
// for a filled background while the entry is selected.
void NavButton::apply_style() {
    restyle(this, "look", selected_ ? QStringLiteral("selected") : QStringLiteral("normal"));
    restyle(icon_label_, "selected", selected_);
    restyle(text_label_, "selected", selected_);
    ring_->set_colour(QColor(QLatin1String(selected_ ? FOCUS_ON_FILL : FOCUS)));
}

void NavButton::set_selected(bool selected) {
    const bool changed = selected != selected_;
    // Stored before the event is sent, because a screen reader may query is_selected() while
    // handling it.
    selected_ = selected;
    indicator_->setVisible(selected);
    apply_style();
    update();
    if (changed) {
        QAccessible::State states;
        // Marks which state changed, not its new value; the same event therefore serves for
        // selecting and deselecting.
        states.selected = true;
        QAccessibleStateChangeEvent event(this, states);
        QAccessible::updateAccessibility(&event);
    }
}

void NavButton::set_badge(qint64 value) {
    // A value of -3 becomes 0 and hides the badge. The widget is refreshed every time, but only a
    // different count is announced, so setting 0 on a new entry is silent.
    const qint64 count = std::max<qint64>(0, value);
    badge_->setText(QString::number(count));
    badge_->setVisible(count > 0);
    if (count == badge_count_) {
        return;
    }
    badge_count_ = count;
    // Read out where the entry has focus; heard nowhere else before Qt can announce.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// Uses the stored count, so it agrees with the badge after negative values were raised to 0.
QString NavButton::unread_text() const {
    return badge_count_ > 0 ? QStringLiteral("%1 خوانده‌نشده").arg(badge_count_)
                            : QString();
}

void NavButton::activate() {
    Q_EMIT clicked(destination_);
}

void NavButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        activate();
    }
    QFrame::mouseReleaseEvent(event);
}

void NavButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        activate();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void NavButton::enterEvent(QEnterEvent* event) {
    // A selected entry keeps its own look under the pointer.
    if (!selected_) {
        restyle(this, "look", QStringLiteral("hover"));
    }
    QFrame::enterEvent(event);
}

void NavButton::leaveEvent(QEvent* event) {
    // Works the look out again instead of restoring a remembered one, so it is right even if the
    // selection changed during the hover.
    apply_style();
    QFrame::leaveEvent(event);
}
