#pragma once

// Files and voice messages from the chat page's composer to the open
// conversation: the file chooser and its size check, and the composer held
// while an upload or a conversion runs. The conversation sends them and
// shows what comes back.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class OpenConversation;
class QWidget;

class AttachmentUpload : public QObject {
    Q_OBJECT
public:
    // `set_busy` holds and releases the composer.
    AttachmentUpload(OpenConversation& conversation, QWidget* page,
                     std::function<void(bool busy)> set_busy);

    // The attach button: chooser, size check, upload.
    void choose_file();
    // A file the operator chose.
    void upload_file(const QString& path);
    // A converted recording, labelled `duration` when the server gives none.
    void upload_voice(const QString& path, const QString& duration);

    // An upload or conversion holds the composer.
    void hold();
    void release();

private:
    void upload(const QString& path, const std::optional<QString>& duration);

    OpenConversation& conversation_;
    QWidget* page_;
    std::function<void(bool)> set_busy_;
    int holds_ = 0;
};
