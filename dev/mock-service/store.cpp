/*
 * Finds, adds and renders the workspace's records. New messages go through post_message(), which
 * numbers them, brings their conversation's summary fields up to date and wakes the waiting
 * threads; the *_json methods then turn records into reply objects, looking up related records by
 * id. A dangling id does not fail: it gives null or leaves fields out. Except for
 * pending_sync_count() and shut_down(), which lock for themselves, the Store methods rely on the
 * caller holding the mutex.
 */
#include "store.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>

namespace mock {

qint64 now_seconds() {
    return QDateTime::currentSecsSinceEpoch();
}
qint64 now_ms() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString wall_clock(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// Null for an empty path keeps the bare site address from passing as a picture. The two parts are
// joined as they are, so the path must not start with a slash.
QJsonValue absolute_or_null(const QString& path, const QString& site_base) {
    if (path.isEmpty()) {
        return QJsonValue::Null;
    }
    return site_base + path;
}

QJsonValue name_or_null(const QString& name) {
    return name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name);
}

} // namespace

// Kilobytes are rounded to the nearest whole number: 1535 bytes give "1 KB" and 1536 give "2 KB".
// Megabytes keep one decimal, so 1572864 bytes give "1.5 MB".
QString size_label(const QString& kind, qint64 bytes) {
    QString size;
    if (bytes < 1024) {
        size = QString::number(bytes) + QStringLiteral(" B");
    } else if (bytes < 1024 * 1024) {
        size = QString::number((bytes + 512) / 1024) + QStringLiteral(" KB");
    } else {
        size = QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    }
    if (kind == QLatin1String("pdf")) {
        return QStringLiteral("PDF • ") + size;
    }
    return size;
}

// The extension wins over the content type, so "clip.webm" is audio even when sent as video/webm.
// The content type decides only when the extension is in none of the lists, and "file" is what
// remains.
QString kind_for(const QString& file_name, const QString& content_type) {
    const QString ext = QFileInfo(file_name).suffix().toLower();
    static const QStringList audio{"aac", "m4a", "mp3", "ogg", "wav", "opus", "webm"};
    static const QStringList image{"gif", "jpg", "jpeg", "png", "webp", "bmp"};
    static const QStringList video{"mp4", "mov", "mkv", "avi"};
    if (audio.contains(ext)) {
        return QStringLiteral("audio");
    }
    if (image.contains(ext)) {
        return QStringLiteral("image");
    }
    if (ext == QLatin1String("pdf")) {
        return QStringLiteral("pdf");
    }
    if (video.contains(ext)) {
        return QStringLiteral("video");
    }
    const QString type = content_type.toLower();
    if (type.startsWith(QLatin1String("image/"))) {
        return QStringLiteral("image");
    }
    if (type.startsWith(QLatin1String("audio/"))) {
        return QStringLiteral("audio");
    }
    // Compared whole, unlike the prefix tests around it: a value with parameters after the type
    // falls through to "file".
    if (type == QLatin1String("application/pdf")) {
        return QStringLiteral("pdf");
    }
    if (type.startsWith(QLatin1String("video/"))) {
        return QStringLiteral("video");
    }
    return QStringLiteral("file");
}

// The pointer leads into the map, so it stays good while other conversations are added, until this
// one is erased.
Conversation* Store::conversation(qint64 id) {
    const auto it = conversations.find(id);
    return it == conversations.end() ? nullptr : &it->second;
}

const Operator* Store::operator_by_id(qint64 id) const {
    const auto it = operators.find(id);
    return it == operators.end() ? nullptr : &it->second;
}

// Scans in id order and ignores case; if two operators share an address, the one with the lower id
// is found.
const Operator* Store::operator_by_email(const QString& email) const {
    for (const auto& [id, o] : operators) {
        if (o.email.compare(email, Qt::CaseInsensitive) == 0) {
            return &o;
        }
    }
    return nullptr;
}

const Attachment* Store::attachment_by_key(const QString& key) const {
    for (const auto& [id, a] : attachments) {
        if (a.key == key) {
            return &a;
        }
    }
    return nullptr;
}

// Overwrites whatever id the caller set. The returned id is what a message stores in
// attachment_id, so add the attachment before posting the message.
qint64 Store::add_attachment(Attachment attachment) {
    attachment.id = next_attachment_id++;
    const qint64 id = attachment.id;
    attachments[id] = std::move(attachment);
    touch();
    return id;
}

// The returned reference points into the messages vector, and a later post may move its elements.
// Use it before the next post and while the lock is held.
const Message& Store::post_message(Message message) {
    message.id = next_message_id++;
    // A message that brings its own time keeps it; only 0 means now.
    if (message.created_at == 0) {
        message.created_at = now_seconds();
    }
    // A message for an unknown conversation is still numbered and stored, but no summary is
    // updated.
    if (Conversation* c = conversation(message.conversation_id)) {
        c->last_message_id = message.id;
        // A backdated message must not move the conversation's update time backwards.
        c->updated_at = std::max(c->updated_at, message.created_at);
        // Other senders, such as notes, advance last_message_id and updated_at but leave the
        // preview and its time alone.
        if (message.sender == QLatin1String("visitor") ||
            message.sender == QLatin1String("operator")) {
            QString preview = message.body;
            // A message without text shows its attachment's name, so the attachment has to be in
            // the map by now.
            if (preview.isEmpty() && message.attachment_id != 0) {
                const auto a = attachments.find(message.attachment_id);
                preview = QStringLiteral("📎 ") +
                          (a == attachments.end() ? QStringLiteral("Attachment") : a->second.name);
            }
            // Only the first line goes into the preview: "Hi\nthere" gives "Hi".
            c->last_body = preview.section(QLatin1Char('\n'), 0, 0);
            c->last_sender = message.sender;
            c->last_message_at = message.created_at;
        }
        if (message.sender == QLatin1String("visitor")) {
            ++c->unread;
            c->typing.clear();
            // A visitor writing to a closed conversation reopens it, and closed_at returns to 0,
            // which conversation_json() renders as null.
            if (c->status == QLatin1String("closed")) {
                c->status = QStringLiteral("open");
                c->closed_at = 0;
            }
        } else if (message.sender == QLatin1String("operator") && message.is_bot == 0) {
            // Only a human answer counts as having read the conversation; a bot's answer leaves
            // the unread count standing.
            c->unread = 0;
        }
    }
    messages.push_back(std::move(message));
    touch();
    // The caller still holds the mutex, so a woken thread goes on only after release and then
    // finds the message in the list.
    message_posted.notify_all();
    return messages.back();
}

QJsonObject Store::visitor_json(const Visitor& v, const QString& site_base) const {
    return QJsonObject{{"id", v.id},
                       {"name", v.name},
                       {"phone", name_or_null(v.phone)},
                       {"email", name_or_null(v.email)},
                       {"channel", v.channel},
                       {"online", v.online},
                       {"avatar", absolute_or_null(v.avatar, site_base)}};
}

// A time of 0 means "not yet" and becomes null for last_message_at and closed_at. updated_at is
// never shown earlier than created_at, which covers a conversation whose updated_at is still 0.
QJsonObject Store::conversation_json(const Conversation& c, const QString& site_base) const {
    QJsonObject o{{"id", c.id},
                  {"ticket_id", c.ticket_id},
                  {"status", c.status},
                  {"channel", c.channel},
                  {"visitor_id", c.visitor_id},
                  {"inbox_id", c.inbox_id},
                  {"assigned_user_id", c.assigned_user_id},
                  {"priority", c.priority},
                  {"bot_active", c.bot_active},
                  {"bot_label", c.bot_label},
                  {"unread", c.unread},
                  {"last_message_id", c.last_message_id},
                  {"last_body", c.last_body},
                  {"last_sender", c.last_sender},
                  {"last_message_at", c.last_message_at ? QJsonValue(wall_clock(c.last_message_at))
                                                        : QJsonValue(QJsonValue::Null)},
                  {"created_at", wall_clock(c.created_at)},
                  {"updated_at", wall_clock(std::max(c.updated_at, c.created_at))},
                  {"closed_at", c.closed_at ? QJsonValue(wall_clock(c.closed_at))
                                            : QJsonValue(QJsonValue::Null)}};
    const auto v = visitors.find(c.visitor_id);
    // With an unknown visitor the visitor_* fields are left out altogether, whereas an unknown
    // inbox or assignee below gives null.
    if (v != visitors.end()) {
        o.insert("visitor_name", v->second.name);
        o.insert("visitor_phone", name_or_null(v->second.phone));
        o.insert("visitor_email", name_or_null(v->second.email));
        o.insert("visitor_online", v->second.online);
        o.insert("visitor_avatar", absolute_or_null(v->second.avatar, site_base));
    }
    const auto inbox = inboxes.find(c.inbox_id);
    o.insert("inbox_title", inbox == inboxes.end() ? QJsonValue(QJsonValue::Null)
                                                   : QJsonValue(inbox->second.title));
    const Operator* assignee = operator_by_id(c.assigned_user_id);
    o.insert("assigned_name", assignee ? QJsonValue(assignee->name) : QJsonValue(QJsonValue::Null));
    return o;
}

QJsonObject Store::message_json(const Message& m, const QString& site_base) const {
    QJsonObject o{{"id", m.id},         {"conversation_id", m.conversation_id},
                  {"sender", m.sender}, {"body", m.body},
                  {"is_bot", m.is_bot}, {"created_at", wall_clock(m.created_at)}};
    if (m.sender == QLatin1String("visitor")) {
        o.insert("delivered", m.delivered);
    }
    if (m.sender == QLatin1String("operator") || m.sender == QLatin1String("note")) {
        o.insert("operator_id", m.operator_id);
        o.insert("operator_name", m.operator_name);
    }
    if (m.attachment_id != 0) {
        const auto it = attachments.find(m.attachment_id);
        // If the attachment's record is gone, the message goes out without attachment fields, and
        // without its duration too.
        if (it != attachments.end()) {
            const Attachment& a = it->second;
            o.insert("attachment", a.path());
            o.insert("attachment_url", site_base + a.path());
            o.insert("attachment_name", a.name);
            o.insert("attachment_kind", a.kind);
            o.insert("attachment_size_label", size_label(a.kind, a.bytes.size()));
            o.insert("attachment_type", a.content_type);
            if (!m.duration.isEmpty()) {
                o.insert("duration", m.duration);
            }
        }
    }
    return o;
}

// "online" is derived from the status, and only the exact text "online" makes it true.
QJsonObject Store::member_json(const Operator& o, const QString& site_base) const {
    return QJsonObject{{"id", o.id},
                       {"name", o.name},
                       {"email", o.email},
                       {"role", o.role},
                       {"avatar", absolute_or_null(o.avatar, site_base)},
                       {"status", o.status},
                       {"online", o.status == QLatin1String("online")}};
}

QJsonObject Store::user_json(const Operator& o, const QString& site_base) const {
    return QJsonObject{{"id", o.id},
                       {"name", o.name},
                       {"email", o.email},
                       {"avatar", absolute_or_null(o.avatar, site_base)},
                       {"status", o.status}};
}

int Store::total_unread() const {
    int total = 0;
    for (const auto& [id, c] : conversations) {
        // Unread messages of a closed conversation stay out of the total until it is reopened.
        if (c.status != QLatin1String("closed")) {
            total += c.unread;
        }
    }
    return total;
}

int Store::open_count() const {
    return int(std::count_if(conversations.begin(), conversations.end(), [](const auto& entry) {
        return entry.second.status != QLatin1String("closed");
    }));
}

// Takes the mutex itself, so calling it with the lock held would deadlock.
int Store::pending_sync_count() {
    std::lock_guard lock(mutex);
    return pending_syncs;
}

// The flag is set under the mutex so that a thread between checking it and going to sleep cannot
// miss the wake-up. VisitorSimulator::tick() also does nothing once it is set.
void Store::shut_down() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    message_posted.notify_all();
}

} // namespace mock
