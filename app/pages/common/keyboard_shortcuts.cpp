/*
 * Assembles the header's shortcut constants and the page titles into one list, and turns key
 * sequences into the text that tooltips carry.
 */
#include "app/pages/common/keyboard_shortcuts.h"

#include "app/widgets/common/plain_tooltip.h"

#include <QStringList>
#include <QWidget>

namespace shortcuts {

// Positions count from zero and the digits from one: position 0 gives Alt+1 and position 3 gives
// Alt+4. Beyond position 8 the text no longer names a single digit key.
QKeySequence page_keys(int position) {
    return QKeySequence(QStringLiteral("Alt+") + QString::number(position + 1));
}

QList<KeyboardShortcut> all(const QStringList& page_titles) {
    QList<KeyboardShortcut> list{QUICK_SWITCHER,
                                 PREVIOUS_CONVERSATION,
                                 NEXT_CONVERSATION,
                                 TOGGLE_STATUS,
                                 NOTE_MODE,
                                 SEARCH,
                                 SEND,
                                 BACK};
    // The index in `page_titles` picks the key, so the titles must come in the sidebar's order.
    for (int i = 0; i < page_titles.size(); ++i) {
        list.append({page_keys(i), page_titles.at(i)});
    }
    list.append({SHORTCUT_LIST.keys, SHORTCUT_LIST.label});
    list.append({SHORTCUT_LIST_AGAIN.keys, SHORTCUT_LIST_AGAIN.label});
    return list;
}

QString key_text(const QKeySequence& keys) {
    // Latin key names, as printed on the keys.
    return keys.toString(QKeySequence::PortableText);
}

void set_tooltip_with_keys(QWidget* control, const QString& text, const QKeySequence& keys) {
    set_plain_tooltip(control, text + QStringLiteral(" (") + key_text(keys) + u')');
}

} // namespace shortcuts
