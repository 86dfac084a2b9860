/*
 * Fills a read-only two-column table with one row per shortcut, its label beside its key text. The
 * whole list is built in the constructor from the shortcuts passed in, so later changes to them do
 * not show in an open dialog.
 */
#include "app/main_window/shortcut_list_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString TITLE = QStringLiteral("میانبرهای صفحه‌کلید");
const QString ACTION_COLUMN = QStringLiteral("کار");
const QString KEYS_COLUMN = QStringLiteral("کلیدها");
const QString CLOSE = QStringLiteral("بستن");

} // namespace

ShortcutListDialog::ShortcutListDialog(const QList<KeyboardShortcut>& shortcuts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("shortcutList"));
    setWindowTitle(TITLE);
    auto* column = new QVBoxLayout(this);
    table_ = new QTableWidget(int(shortcuts.size()), 2, this);
    table_->setObjectName(QStringLiteral("shortcutTable"));
    table_->setAccessibleName(TITLE);
    table_->setHorizontalHeaderLabels({ACTION_COLUMN, KEYS_COLUMN});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The labels take whatever width the keys leave, so the key column is as wide as its contents
    // need.
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    for (int row = 0; row < shortcuts.size(); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(shortcuts.at(row).label));
        // Key names read left to right whatever the page's direction
        // ("Ctrl+/", not "/+Ctrl").
        auto* keys = new QTableWidgetItem(
            QChar(0x2066) + shortcuts::key_text(shortcuts.at(row).keys) + QChar(0x2069));
        // In a right-to-left layout Qt mirrors a plain AlignLeft to the right; AlignAbsolute keeps
        // the keys on the left.
        keys->setTextAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        table_->setItem(row, 1, keys);
    }
    column->addWidget(table_, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(CLOSE, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeShortcutList"));
    // The button's reject role arrives here as rejected, so it closes the dialog through the same
    // reject() as Esc.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(520, 520);
    // The table gets the focus rather than the close button, so the arrow keys move through the
    // rows at once.
    table_->setFocus();
}
