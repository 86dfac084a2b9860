#pragma once

// The workspace held by the development server: operators, visitors,
// conversations, messages, attachments, canned replies and issued tokens.
// One mutex guards everything; `message_posted` wakes pending long-polls.
// Methods marked "lock held" expect the caller to hold `mutex`.

#include "model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace mock {

qint64 now_seconds();
qint64 now_ms();
// Server wall-clock text, "%Y-%m-%d %H:%M:%S" in local time.
QString wall_clock(qint64 seconds);

class Store {
public:
    std::mutex mutex;
    std::condition_variable message_posted;

    qint64 workspace_id = 1;
    QString workspace_name = QStringLiteral("Varzano Support");
    std::map<qint64, Operator> operators;
    std::map<qint64, Visitor> visitors;
    std::map<qint64, Inbox> inboxes;
    std::map<qint64, Conversation> conversations;
    std::vector<Message> messages; // ascending id
    std::map<qint64, Attachment> attachments;
    std::vector<CannedReply> canned;
    std::map<QByteArray, TokenRecord> tokens; // by SHA-256 hex of the token

    qint64 next_message_id = 1;
    qint64 next_conversation_id = 1;
    qint64 next_visitor_id = 1;
    qint64 next_attachment_id = 1;
    qint64 next_operator_id = 2;

    // Raised by every change; the state writer compares it.
    std::uint64_t revision = 0;
    bool stopping = false;
    int pending_syncs = 0;               // long-polls waiting right now
    qint64 last_viewed_conversation = 0; // the one an operator read last

    // lock held
    void touch() { ++revision; }
    qint64 last_message_id() const { return messages.empty() ? 0 : messages.back().id; }
    Conversation* conversation(qint64 id);
    const Operator* operator_by_id(qint64 id) const;
    const Operator* operator_by_email(const QString& email) const;
    const Attachment* attachment_by_key(const QString& key) const;

    // lock held. Gives the message an id (and the current time when it has
    // none), updates its conversation and wakes long-polls.
    const Message& post_message(Message message);
    qint64 add_attachment(Attachment attachment);

    // lock held. Replies' views of the records; addresses are made absolute
    // against `site_base` (ends with a slash).
    QJsonObject conversation_json(const Conversation& c, const QString& site_base) const;
    QJsonObject message_json(const Message& m, const QString& site_base) const;
    QJsonObject visitor_json(const Visitor& v, const QString& site_base) const;
    QJsonObject member_json(const Operator& o, const QString& site_base) const;
    QJsonObject user_json(const Operator& o, const QString& site_base) const;
    // Unread messages over the workspace's conversations that are not closed.
    int total_unread() const;
    int open_count() const;

    // lock held. Whole-state snapshot and restore (tokens as hashes only).
    QJsonObject to_json() const;
    void load_json(const QJsonObject& state);

    // Locks; ends waits and refuses new ones.
    void shut_down();
    // Locks; for tests that must know a long-poll is parked.
    int pending_sync_count();
};

// Text of a size for the attachment block: "348 KB", "PDF • 248 KB".
QString size_label(const QString& kind, qint64 bytes);
// Kind of an attachment by its file name, then by its content type.
QString kind_for(const QString& file_name, const QString& content_type);

} // namespace mock
