#pragma once

// Files and voice messages from the chat page's composer to the open
// conversation: the file chooser, pasted and dropped files and pictures,
// their size check, and the composer held while an upload or a conversion
// runs. Files go one after another, and only into the conversation they were
// given in. The conversation sends them and shows what comes back.

#include "app/pages/chat/pasted_attachments.h"

#include <QList>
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
    // Removes the pasted pictures still waiting.
    ~AttachmentUpload() override;

    // The attach button: chooser, size check, upload.
    void choose_file();
    // A file the operator chose.
    void upload_file(const QString& path);
    // What a paste or a drop brought: its files, or its picture as a PNG
    // written to a temporary file that goes once its upload has ended.
    void take(const PastedAttachments& pasted);
    // A converted recording, labelled `duration` when the server gives none.
    // The file is removed once its upload has ended or could not start,
    // except in demo mode, where the timeline plays it from there.
    void upload_voice(const QString& path, const QString& duration);

    // An upload or conversion holds the composer.
    void hold();
    void release();

private:
    struct Waiting {
        QString path;
        bool temporary = false;
    };
    // Files too large are left out with one warning.
    void queue(const QList<Waiting>& files);
    void next_file();
    void drop_waiting();
    bool upload(const QString& path, const std::optional<QString>& duration,
                std::function<void()> finished);

    OpenConversation& conversation_;
    QWidget* page_;
    std::function<void(bool)> set_busy_;
    int holds_ = 0;
    QList<Waiting> waiting_;
    bool file_running_ = false;
};
