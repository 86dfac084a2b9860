#pragma once

// The list of the client's shortcuts, opened with F1 or Ctrl+/: what each
// does, in Persian, beside its keys. Esc or the close button closes it.

#include "app/pages/common/keyboard_shortcuts.h"

#include <QDialog>

class QTableWidget;

class ShortcutListDialog : public QDialog {
    Q_OBJECT
public:
    ShortcutListDialog(const QList<KeyboardShortcut>& shortcuts, QWidget* parent);

    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};
