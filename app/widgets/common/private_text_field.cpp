/*
 * Puts mask_events in front of Qt's accessibility update handler, so the text events of marked
 * line edits go out as masked copies. A dynamic property marks a field, and a counter shared by
 * the whole process tracks how many marked fields are alive. The first one installs the handler,
 * and the destruction of the last puts the earlier one back. Whether masked or unchanged, events
 * leave through pass_on.
 */
#include "app/widgets/common/private_text_field.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>

namespace {

constexpr char PRIVATE_PROPERTY[] = "privateText";

QAccessible::UpdateHandler previous_handler = nullptr;
int private_fields = 0;

void mask_events(QAccessibleEvent* event);

void pass_on(QAccessibleEvent* event) {
    if (previous_handler != nullptr) {
        previous_handler(event);
        return;
    }
    // Without a handler Qt gives the event to the platform's bridge: step
    // aside for the length of one event.
    QAccessible::installUpdateHandler(nullptr);
    // With mask_events still installed, this call would come straight back here and recurse
    // without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(mask_events);
}

QString masked(const QLineEdit& edit, qsizetype length) {
    // An empty string hides even the number of characters typed.
    if (edit.echoMode() == QLineEdit::NoEcho) {
        return {};
    }
    const QChar mask(
        edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit));
    return QString(length, mask);
}

void mask_events(QAccessibleEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(event->object());
    // The echo mode is read at each event, so a field switched to Normal reports its real text and
    // is masked again once switched back.
    if (edit == nullptr || !edit->property(PRIVATE_PROPERTY).toBool() ||
        edit->echoMode() == QLineEdit::Normal) {
        pass_on(event);
        return;
    }
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* typed = static_cast<QAccessibleTextInsertEvent*>(event);
        // Three characters typed at position 4 go out as three mask characters at position 4; only
        // the copy is passed on.
        QAccessibleTextInsertEvent shown(edit, typed->changePosition(),
                                         masked(*edit, typed->textInserted().size()));
        pass_on(&shown);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent shown(edit, removed->changePosition(),
                                         masked(*edit, removed->textRemoved().size()));
        pass_on(&shown);
        return;
    }
    case QAccessible::TextUpdated: {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent shown(edit, updated->changePosition(),
                                         masked(*edit, updated->textRemoved().size()),
                                         masked(*edit, updated->textInserted().size()));
        pass_on(&shown);
        return;
    }
    default:
        pass_on(event);
    }
}

void release_field() {
    // With two fields, the first destruction takes the count from 2 to 1 and the handler stays.
    if (--private_fields > 0) {
        return;
    }
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(previous_handler);
    // A handler installed on top of this one stays.
    if (current != mask_events) {
        QAccessible::installUpdateHandler(current);
    }
    previous_handler = nullptr;
}

} // namespace

void keep_text_private(QLineEdit* edit) {
    // A repeated call returns here, so each field counts once.
    if (edit == nullptr || edit->property(PRIVATE_PROPERTY).toBool()) {
        return;
    }
    edit->setProperty(PRIVATE_PROPERTY, true);
    if (private_fields++ == 0) {
        previous_handler = QAccessible::installUpdateHandler(mask_events);
    }
    QObject::connect(edit, &QObject::destroyed, [] { release_field(); });
}
