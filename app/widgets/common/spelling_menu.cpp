/*
 * Puts spelling entries into a QTextEdit's context menu. enable_spelling gives the edit a
 * highlighter and a SpellingMenu, and sets the shared checker on the highlighter once it is
 * available. eventFilter then catches context-menu requests and create_menu asks the highlighter
 * for a misspelt word at that point. A request without one passes on to the edit's own handling.
 */
#include "app/widgets/common/spelling_menu.h"

#include "app/spelling/personal_words.h"
#include "app/spelling/shared_spell_checker.h"
#include "app/spelling/spell_checker.h"
#include "app/widgets/common/spelling_highlighter.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextEdit>

namespace {

const QString NO_SUGGESTIONS = QStringLiteral("پیشنهادی نیست");
const QString ADD_TO_DICTIONARY = QStringLiteral("افزودن به واژه‌نامه");

} // namespace

SpellingMenu::SpellingMenu(QTextEdit* edit, SpellingHighlighter* highlighter)
    : QObject(edit)
    , edit_(edit)
    , highlighter_(highlighter) {
    // Mouse menus reach the viewport, keyboard ones the edit itself.
    edit->viewport()->installEventFilter(this);
    edit->installEventFilter(this);
}

QMenu* SpellingMenu::create_menu(const QPoint& viewport_pos) {
    const QTextCursor word =
        highlighter_->misspelt_word_at(edit_->cursorForPosition(viewport_pos).position());
    if (word.isNull()) {
        return nullptr;
    }
    QMenu* menu = edit_->createStandardContextMenu(viewport_pos);
    // The new entries all go in before this first standard action, so they show in the order of
    // insertion: corrections or the disabled note, separator, add action, separator.
    QAction* first = menu->actions().value(0);
    // A word found implies a checker, since misspelt_word_at returns a null cursor without one;
    // checker() is therefore not null here.
    const QStringList corrections = highlighter_->checker()->suggestions(word.selectedText());
    for (const QString& correction : corrections) {
        QAction* action = new QAction(correction, menu);
        connect(action, &QAction::triggered, edit_, [edit = edit_, word, correction] {
            // The copied cursor still selects the misspelt word, so insertText replaces it rather
            // than adding to it.
            QTextCursor cursor = word;
            cursor.beginEditBlock();
            cursor.insertText(correction);
            cursor.endEditBlock();
            edit->setTextCursor(cursor);
        });
        menu->insertAction(first, action);
    }
    if (corrections.isEmpty()) {
        QAction* none = new QAction(NO_SUGGESTIONS, menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    QAction* add = new QAction(ADD_TO_DICTIONARY, menu);
    connect(add, &QAction::triggered, &PersonalWords::instance(),
            [text = word.selectedText()] { PersonalWords::instance().add(text); });
    menu->insertSeparator(first);
    menu->insertAction(first, add);
    menu->insertSeparator(first);
    return menu;
}

bool SpellingMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ContextMenu) {
        return false;
    }
    auto* request = static_cast<QContextMenuEvent*>(event);
    const bool keyboard = request->reason() == QContextMenuEvent::Keyboard;
    // The edit answers for keyboard requests and the viewport for the others, so a request that
    // passes through both is handled once.
    if (keyboard != (watched == edit_)) {
        return false;
    }
    const QPoint pos = keyboard ? edit_->cursorRect().center() : request->pos();
    QMenu* menu = create_menu(pos);
    if (menu == nullptr) {
        return false;
    }
    menu->exec(keyboard ? edit_->viewport()->mapToGlobal(pos) : request->globalPos());
    // exec returns after the menu has closed and the chosen action has run, so the menu can go
    // now. Returning true keeps the edit from showing its own menu as well.
    delete menu;
    return true;
}

void enable_spelling(QTextEdit* edit) {
    auto* highlighter = new SpellingHighlighter(edit->document());
    new SpellingMenu(edit, highlighter);
    with_shared_spell_checker(
        highlighter, [highlighter](SpellChecker& checker) { highlighter->set_checker(&checker); });
}
