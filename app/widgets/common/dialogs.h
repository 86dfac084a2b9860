#pragma once

// The client's message boxes and file choosers. Neither holds up the event
// loop: polling, sync and typing go on while the operator reads or picks,
// and a test answers them as an operator would, by finding the dialog
// ("messageBox", "fileChooser") and pressing its button.

#include <QMessageBox>
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// A window-modal box with one OK button and right to left; its text (server
// texts included) is shown as safe_plain_text shows it, placed by its own
// script. It deletes itself when closed. While the same box (icon, title and
// text) is still open on `parent`, that one is raised and returned instead.
QMessageBox* show_message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                              const QString& text);

// Asks for one existing file; `on_chosen` gets its path, and is not called
// when the operator cancels. `filter` is a QFileDialog name filter.
QFileDialog* choose_file_to_open(QWidget* parent, const QString& title, const QString& filter,
                                 std::function<void(const QString& path)> on_chosen);
