/*
 * Opens message boxes and file choosers without blocking: open() returns at once and a choice
 * arrives through a callback. Both dialogs delete themselves when closed, so a returned pointer
 * must not be kept beyond that.
 */
#include "app/widgets/common/dialogs.h"

#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>

QMessageBox* show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                              const QString& text) {
    const QString shown_text = safe_plain_text(text);
    // A failure that repeats (each poll of a server that is down) would
    // otherwise stack one box per attempt for the operator to close.
    if (parent) {
        // The object name set below is what makes a box findable here. Without a parent there is
        // nothing to search, and each call opens a new box.
        const auto open_boxes = parent->findChildren<QMessageBox*>(QStringLiteral("messageBox"),
                                                                   Qt::FindDirectChildrenOnly);
        for (QMessageBox* open : open_boxes) {
            // Compares the cleaned text, since that is what an open box holds; the raw `text`
            // could differ and never match.
            if (open->isVisible() && open->icon() == icon && open->windowTitle() == title &&
                open->text() == shown_text) {
                open->raise();
                return open;
            }
        }
    }
    auto* box = new QMessageBox(icon, title, QString(), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("messageBox"));
    // Set before the text, which the constructor left empty, so that markup in a message is shown
    // literally.
    box->setTextFormat(Qt::PlainText);
    box->setText(shown_text);
    // The box's own label would keep a logical left alignment, which an
    // isolated text no longer mirrors.
    if (auto* shown = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        apply_text_direction(shown, shown->text());
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

QFileDialog* choose_file_to_open(QWidget* parent, const QString& title, const QString& filter,
                                 std::function<void(const QString& path)> on_chosen) {
    auto* dialog = new QFileDialog(parent, title, QDir::homePath(), filter);
    dialog->setObjectName(QStringLiteral("fileChooser"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is moved into the connection and lives as long as the dialog. Cancelling emits
    // no fileSelected, so the caller hears nothing then.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [on_chosen = std::move(on_chosen)](const QString& path) {
                         if (!path.isEmpty() && on_chosen) {
                             on_chosen(path);
                         }
                     });
    dialog->open();
    return dialog;
}
