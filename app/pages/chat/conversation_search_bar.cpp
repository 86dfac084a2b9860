/*
 * Builds the search bar's row of widgets and turns clicks and key presses into signals; it holds
 * no matches and moves to none. The field's text goes out through query_changed, the buttons and
 * the event filter ask for the older or newer match, more history or closing, and the answer comes
 * back through show_position. That method works out every label and enabled state from its
 * arguments and the field's current text, so it has to be called again whenever either of them
 * changes.
 */
#include "app/pages/chat/conversation_search_bar.h"

#include "app/pages/common/keyboard_shortcuts.h"
#include "app/utils/text_direction.h"
#include "app/utils/time_labels.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString PLACEHOLDER = QStringLiteral("جستجو در گفتگو");
// The spaces are part of the text, as show_position joins number, word and number without adding
// its own.
const QString OF = QStringLiteral(" از ");
const QString NOT_FOUND = QStringLiteral("یافت نشد");
const QString MORE = QStringLiteral("بیشتر");
const QString MORE_TOOLTIP = QStringLiteral("جستجو در پیام‌های قدیمی‌تر");
const QString OLDER = QStringLiteral("مورد قبلی");
const QString NEWER = QStringLiteral("مورد بعدی");
const QString CLOSE = QStringLiteral("بستن جستجو");
const QString CLEAR = QStringLiteral("پاک کردن جستجو");

// Named without its keys; the tooltip names them.
IconButton* search_button(const char* icon, const QString& name, const QKeySequence& keys,
                          QWidget* parent) {
    auto* button = new IconButton(QString::fromLatin1(icon), name, false, parent);
    shortcuts::set_tooltip_with_keys(button, name, keys);
    return button;
}

} // namespace

ConversationSearchBar::ConversationSearchBar(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("searchBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setPlaceholderText(PLACEHOLDER);
    field_->setAccessibleName(PLACEHOLDER);
    // Has to come before the lookup below: this call creates the clear action that the lookup
    // finds and names.
    field_->setClearButtonEnabled(true);
    apply_text_direction(field_, PLACEHOLDER);
    // Return and Esc are caught in eventFilter before the line edit handles them.
    field_->installEventFilter(this);
    count_ = label(QString(), QStringLiteral("caption"), this);
    count_->setObjectName(QStringLiteral("searchCount"));
    // Qt's clear button is named by its action's text.
    if (auto* clear = field_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(CLEAR);
    }
    older_ = search_button("chevron_up", OLDER, QKeySequence(Qt::Key_Return), this);
    older_->setObjectName(QStringLiteral("searchOlder"));
    newer_ = search_button("chevron_down", NEWER, QKeySequence(Qt::SHIFT | Qt::Key_Return), this);
    newer_->setObjectName(QStringLiteral("searchNewer"));
    more_ = new QPushButton(MORE, this);
    more_->setObjectName(QStringLiteral("searchMore"));
    more_->setToolTip(MORE_TOOLTIP);
    more_->setCursor(Qt::PointingHandCursor);
    // Stays hidden until show_position finds that there is older history to offer.
    more_->hide();
    close_ = search_button("close", CLOSE, shortcuts::BACK.keys, this);
    close_->setObjectName(QStringLiteral("searchClose"));

    row->addWidget(field_, 1);
    row->addWidget(count_);
    row->addWidget(more_);
    row->addWidget(older_);
    row->addWidget(newer_);
    row->addWidget(close_);

    connect(field_, &QLineEdit::textChanged, this, &ConversationSearchBar::query_changed);
    connect(older_, &QToolButton::clicked, this, &ConversationSearchBar::older_requested);
    connect(newer_, &QToolButton::clicked, this, &ConversationSearchBar::newer_requested);
    connect(more_, &QPushButton::clicked, this, &ConversationSearchBar::more_requested);
    connect(close_, &QToolButton::clicked, this, &ConversationSearchBar::close_requested);
    // Starts with the counter hidden and both arrows disabled; it reads field_ and sets the other
    // widgets, so it comes after all of them exist.
    show_position(0, 0, false, false);
}

QString ConversationSearchBar::query() const {
    // Untrimmed, while show_position takes a field of spaces alone as no search.
    return field_->text();
}

void ConversationSearchBar::focus_field() {
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

// With position 2 of 5 both arrows work and the more button is hidden. At 5 of 5 with `more` set,
// the more button appears and the older arrow stays enabled until loading begins. With 0 of 0 the
// text says nothing was found, yet the more button can still show, because position equals count
// there too.
void ConversationSearchBar::show_position(int position, int count, bool more, bool loading) {
    const bool searching = !field_->text().trimmed().isEmpty();
    if (!searching) {
        count_->clear();
    } else if (count == 0) {
        count_->setText(NOT_FOUND);
    } else {
        count_->setText(label_number(position) + OF + label_number(count));
    }
    count_->setVisible(searching);
    older_->setEnabled(position < count || (more && !loading));
    // Position 1 is the newest match and 0 is none, so neither has a newer one to go to.
    newer_->setEnabled(position > 1);
    // Offered once what is loaded has nothing older to go to.
    more_->setVisible(searching && more && position == count);
    more_->setEnabled(!loading);
}

bool ConversationSearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) {
        return QFrame::eventFilter(watched, event);
    }
    // Qt sends ShortcutOverride before it matches shortcuts. Accepting it makes the key arrive as
    // an ordinary KeyPress, and only that press emits a signal, so one keystroke asks once.
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        // The bar's own: a window-wide Esc must not take it first.
        if (press) {
            Q_EMIT close_requested();
        }
        event->accept();
        // The override is accepted but passed on; the press is consumed here, so the line edit
        // never sees it.
        return press;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!press) {
            // Keeps a window shortcut on Return from taking the key; the request follows with the
            // press.
            event->accept();
            return false;
        }
        if (key->modifiers() & Qt::ShiftModifier) {
            Q_EMIT newer_requested();
        } else {
            Q_EMIT older_requested();
        }
        return true;
    default:
        return false;
    }
}
