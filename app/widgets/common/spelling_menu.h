#pragma once

// Corrections in a text field's context menu: on a misspelt word the field's
// own menu is led by up to five corrections (choosing one replaces the word,
// as one undo step) and "add to the dictionary"; elsewhere the field's menu
// is left as it is.

#include <QObject>
#include <QPoint>

class QMenu;
class QTextEdit;
class SpellingHighlighter;

class SpellingMenu : public QObject {
    Q_OBJECT
public:
    // Child of `edit`; `highlighter` works on the edit's document.
    SpellingMenu(QTextEdit* edit, SpellingHighlighter* highlighter);

    // The menu for a point of the edit's viewport, or null when no
    // misspelt word lies there; the caller owns it.
    QMenu* create_menu(const QPoint& viewport_pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* edit_;
    SpellingHighlighter* highlighter_;
};

// Underlines and corrections on `edit`, with the process's shared checker
// once it has loaded.
void enable_spelling(QTextEdit* edit);
