// Whole-state snapshot of the store, for --state. Tokens are kept as hashes.

#include "store.h"

namespace mock {

namespace {

// The keys here must match those read by operator_from(): a key missing there is not an error but
// silently yields a default. The same holds for each pair of functions below.
QJsonObject operator_to(const Operator& o) {
    return {{"id", o.id},
            {"name", o.name},
            {"email", o.email},
            {"role", o.role},
            {"status", o.status},
            {"avatar", o.avatar},
            {"satisfaction", o.satisfaction},
            {"permissions", o.permissions}};
}
Operator operator_from(const QJsonObject& j) {
    Operator o;
    o.id = j["id"].toInteger();
    o.name = j["name"].toString();
    o.email = j["email"].toString();
    // Role, status and satisfaction fall back to the values a new Operator starts with, so a state
    // without these keys still loads. The other fields become empty or 0.
    o.role = j["role"].toString(o.role);
    o.status = j["status"].toString(o.status);
    o.avatar = j["avatar"].toString();
    o.satisfaction = j["satisfaction"].toDouble(o.satisfaction);
    o.permissions = j["permissions"].toObject();
    return o;
}

// The avatar is saved as the stored path, not as the absolute address visitor_json() builds, so a
// state can be loaded under another port.
QJsonObject visitor_to(const Visitor& v) {
    return {{"id", v.id},           {"name", v.name},     {"phone", v.phone},  {"email", v.email},
            {"channel", v.channel}, {"avatar", v.avatar}, {"online", v.online}};
}
Visitor visitor_from(const QJsonObject& j) {
    Visitor v;
    v.id = j["id"].toInteger();
    v.name = j["name"].toString();
    v.phone = j["phone"].toString();
    v.email = j["email"].toString();
    v.channel = j["channel"].toString();
    v.avatar = j["avatar"].toString();
    // Without the key the visitor comes back offline.
    v.online = j["online"].toBool();
    return v;
}

// Times are written as plain seconds, not as the text conversation_json() makes, so they come back
// exactly and 0 keeps its meaning of "not set". The typing text and its deadline are not written;
// after a restore nobody is typing.
QJsonObject conversation_to(const Conversation& c) {
    return {{"id", c.id},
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
            {"created_at", c.created_at},
            {"updated_at", c.updated_at},
            {"closed_at", c.closed_at},
            {"last_message_id", c.last_message_id},
            {"last_body", c.last_body},
            {"last_sender", c.last_sender},
            {"last_message_at", c.last_message_at}};
}
Conversation conversation_from(const QJsonObject& j) {
    Conversation c;
    c.id = j["id"].toInteger();
    c.ticket_id = j["ticket_id"].toString();
    // Status and priority keep a new Conversation's defaults when absent; the remaining fields
    // become empty or 0.
    c.status = j["status"].toString(c.status);
    c.channel = j["channel"].toString();
    c.visitor_id = j["visitor_id"].toInteger();
    c.inbox_id = j["inbox_id"].toInteger();
    c.assigned_user_id = j["assigned_user_id"].toInteger();
    c.priority = j["priority"].toString(c.priority);
    c.bot_active = j["bot_active"].toInt();
    c.bot_label = j["bot_label"].toString();
    c.unread = j["unread"].toInt();
    c.created_at = j["created_at"].toInteger();
    c.updated_at = j["updated_at"].toInteger();
    c.closed_at = j["closed_at"].toInteger();
    // The summary fields are restored as saved, not worked out again from the messages, so they
    // must be saved together with them.
    c.last_message_id = j["last_message_id"].toInteger();
    c.last_body = j["last_body"].toString();
    c.last_sender = j["last_sender"].toString();
    c.last_message_at = j["last_message_at"].toInteger();
    return c;
}

// Writes every field whoever the sender is, unlike message_json(), which shows delivery only for
// visitors and the operator only for operators and notes.
QJsonObject message_to(const Message& m) {
    return {{"id", m.id},
            {"conversation_id", m.conversation_id},
            {"sender", m.sender},
            {"body", m.body},
            {"is_bot", m.is_bot},
            {"operator_id", m.operator_id},
            {"operator_name", m.operator_name},
            {"delivered", m.delivered},
            {"created_at", m.created_at},
            {"attachment_id", m.attachment_id},
            {"duration", m.duration}};
}
Message message_from(const QJsonObject& j) {
    Message m;
    m.id = j["id"].toInteger();
    m.conversation_id = j["conversation_id"].toInteger();
    m.sender = j["sender"].toString();
    m.body = j["body"].toString();
    m.is_bot = j["is_bot"].toInt();
    m.operator_id = j["operator_id"].toInteger();
    m.operator_name = j["operator_name"].toString();
    m.delivered = j["delivered"].toBool();
    m.created_at = j["created_at"].toInteger();
    // Only the id is kept here; the attachment itself is restored from its own list. 0 means no
    // attachment, which is also what a missing key gives.
    m.attachment_id = j["attachment_id"].toInteger();
    m.duration = j["duration"].toString();
    return m;
}

// JSON text cannot carry raw bytes, so the content is stored as Base64, which takes a third more
// room: 300 bytes become 400 characters.
QJsonObject attachment_to(const Attachment& a) {
    return {{"id", a.id},     {"key", a.key},
            {"name", a.name}, {"content_type", a.content_type},
            {"kind", a.kind}, {"bytes", QString::fromLatin1(a.bytes.toBase64())}};
}
Attachment attachment_from(const QJsonObject& j) {
    Attachment a;
    a.id = j["id"].toInteger();
    a.key = j["key"].toString();
    a.name = j["name"].toString();
    a.content_type = j["content_type"].toString();
    a.kind = j["kind"].toString();
    a.bytes = QByteArray::fromBase64(j["bytes"].toString().toLatin1());
    return a;
}

// Writes only the map's values, in ascending key order. The key is dropped because each record
// carries its own id, from which load_json() builds the map again.
template <typename Map, typename Fn> QJsonArray array_of(const Map& map, Fn fn) {
    QJsonArray out;
    for (const auto& [id, value] : map) {
        out.append(fn(value));
    }
    return out;
}

} // namespace

// The next_* counters are not written; load_json() derives them from the ids it finds. The
// revision, the stopping flag and the last viewed conversation belong to the running process and
// are left out as well.
QJsonObject Store::to_json() const {
    QJsonArray message_list;
    for (const Message& m : messages) {
        message_list.append(message_to(m));
    }
    QJsonArray canned_list;
    for (const CannedReply& r : canned) {
        canned_list.append(
            QJsonObject{{"id", r.id}, {"shortcode", r.shortcode}, {"message", r.message}});
    }
    QJsonObject token_map;
    for (const auto& [hash, t] : tokens) {
        // The map key is already the hash in hex, so the conversion to text and back through
        // Latin-1 loses nothing.
        token_map.insert(QString::fromLatin1(hash), QJsonObject{{"user_id", t.user_id},
                                                                {"issued_at", t.issued_at},
                                                                {"expires_at", t.expires_at},
                                                                {"revoked", t.revoked},
                                                                {"device", t.device}});
    }
    return {{"format", 1},
            {"workspace", QJsonObject{{"id", workspace_id}, {"name", workspace_name}}},
            {"operators", array_of(operators, operator_to)},
            {"visitors", array_of(visitors, visitor_to)},
            {"inboxes", array_of(inboxes,
                                 [](const Inbox& i) {
                                     return QJsonObject{{"id", i.id}, {"title", i.title}};
                                 })},
            {"conversations", array_of(conversations, conversation_to)},
            {"messages", message_list},
            {"attachments", array_of(attachments, attachment_to)},
            {"canned", canned_list},
            {"tokens", token_map}};
}

// Replaces each collection rather than merging into it: a section missing from the state reads as
// an empty array and leaves that collection empty. Pointers and references to earlier records are
// invalid afterwards. The revision is not raised.
void Store::load_json(const QJsonObject& state) {
    const QJsonObject ws = state["workspace"].toObject();
    workspace_id = ws["id"].toInteger(1);
    // Without a saved name the current one stays, while a missing id becomes 1.
    workspace_name = ws["name"].toString(workspace_name);
    operators.clear();
    for (const QJsonValue& v : state["operators"].toArray()) {
        Operator o = operator_from(v.toObject());
        // Keeps the counter above every loaded id so that a new record cannot overwrite an old
        // one: with the counter at 2 and ids 1 and 7 loaded, it ends at 8. It never goes down,
        // even when the state holds only smaller ids.
        next_operator_id = std::max(next_operator_id, o.id + 1);
        // If an id occurs twice, the later entry wins.
        operators[o.id] = o;
    }
    visitors.clear();
    for (const QJsonValue& v : state["visitors"].toArray()) {
        Visitor o = visitor_from(v.toObject());
        next_visitor_id = std::max(next_visitor_id, o.id + 1);
        visitors[o.id] = o;
    }
    inboxes.clear();
    for (const QJsonValue& v : state["inboxes"].toArray()) {
        const QJsonObject j = v.toObject();
        // The store keeps no counter for inboxes, so there is none to move forward here.
        inboxes[j["id"].toInteger()] = Inbox{j["id"].toInteger(), j["title"].toString()};
    }
    conversations.clear();
    for (const QJsonValue& v : state["conversations"].toArray()) {
        Conversation c = conversation_from(v.toObject());
        next_conversation_id = std::max(next_conversation_id, c.id + 1);
        conversations[c.id] = c;
    }
    messages.clear();
    for (const QJsonValue& v : state["messages"].toArray()) {
        messages.push_back(message_from(v.toObject()));
    }
    // last_message_id() simply takes the last element, so the list has to be in ascending order
    // before the next statement, whatever order the state had.
    std::sort(messages.begin(), messages.end(),
              [](const Message& a, const Message& b) { return a.id < b.id; });
    // With messages up to id 40 the next is at least 41. An empty list counts as 0 and leaves the
    // counter where it was, or at 1 at the least.
    next_message_id = std::max<qint64>(next_message_id, last_message_id() + 1);
    attachments.clear();
    for (const QJsonValue& v : state["attachments"].toArray()) {
        Attachment a = attachment_from(v.toObject());
        next_attachment_id = std::max(next_attachment_id, a.id + 1);
        attachments[a.id] = a;
    }
    canned.clear();
    for (const QJsonValue& v : state["canned"].toArray()) {
        const QJsonObject j = v.toObject();
        // Canned replies are a list, not a map, so they keep the order of the state, and entries
        // with equal ids all remain.
        canned.push_back({j["id"].toInteger(), j["shortcode"].toString(), j["message"].toString()});
    }
    tokens.clear();
    const QJsonObject token_map = state["tokens"].toObject();
    for (auto it = token_map.begin(); it != token_map.end(); ++it) {
        const QJsonObject j = it.value().toObject();
        // Revoked and expired records are restored too, with their flags and times unchanged;
        // nothing is filtered while loading.
        tokens[it.key().toLatin1()] =
            TokenRecord{j["user_id"].toInteger(), j["issued_at"].toInteger(),
                        j["expires_at"].toInteger(), j["revoked"].toBool(), j["device"].toString()};
    }
}

} // namespace mock
