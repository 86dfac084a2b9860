#pragma once

// Files and voice messages from the chat page's composer to the open
// conversation: the file chooser and its size check, the upload (or, in
// demo mode, a local record after a short pause), and what the reply adds
// to the timeline.

#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class MobileApiClient;
class QWidget;

class AttachmentUpload : public QObject {
    Q_OBJECT
public:
    // What the upload needs of the page it serves.
    struct Page {
        std::function<qint64()> conversation_id;
        // Which opening of a conversation is current; a reply lands only in
        // the opening it was asked in.
        std::function<quint64()> opening;
        // Demo mode: raises the page's last id by one and returns it.
        std::function<qint64()> next_local_id;
        // An uploaded message of the open conversation: append it (once),
        // raise the last id, scroll to the bottom.
        std::function<void(const QJsonObject& message)> show_message;
        std::function<void(bool busy)> set_busy;
    };

    AttachmentUpload(MobileApiClient& api, QWidget* page, FailureRoute route, Page hooks);

    // The attach button: chooser, size check, upload.
    void choose_file();
    // A file the operator chose.
    void upload_file(const QString& path);
    // A converted recording, labelled `duration` when the server gives none.
    void upload_voice(const QString& path, const QString& duration);

    // The local stand-in for an upload reply's message in demo mode.
    static QJsonObject local_record(qint64 id, const QString& path);
    // "audio", "pdf", "image" or "file" by the lower-cased extension.
    static QString local_kind(const QString& path);

    // An upload or conversion holds the composer.
    void hold();
    void release();

private:
    // `duration` only for voice messages.
    void upload(const QString& path, const std::optional<QString>& duration);
    void uploaded(const QJsonObject& reply, const std::optional<QString>& duration);

    MobileApiClient& api_;
    QWidget* page_;
    Page hooks_;
    // Files and voice messages may be on their way at the same time (a
    // recording stopped while a file is uploading); one of each kind.
    ServerRequest file_request_;
    ServerRequest voice_request_;
    int holds_ = 0;
};
