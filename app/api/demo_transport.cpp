/*
 * Answers API calls in memory from fixed sample data plus a record of what the operator changed. A
 * call first waits out its pause, then takes the transport's lock and is dispatched by its action
 * name. Actions that write store their effect per conversation id; actions that read lay those
 * changes over a fresh copy of the samples, so the samples themselves stay as they are. Signing in
 * or out drops the changes. Closing the transport only cuts pauses short; calls are still answered
 * afterwards.
 */
#include "app/api/demo_transport.h"

#include "app/api/reply_mapper.h"
#include "app/data/demo/demo_data.h"
#include "app/readers/json_values.h"
#include "app/utils/time_labels.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <map>

namespace {

const QString SUMMARY = QStringLiteral("خلاصه گفتگو در حالت آزمایشی غیرفعال است.");
const QString SUGGESTION = QStringLiteral("پاسخ پیشنهادی در حالت آزمایشی غیرفعال است.");

QJsonObject ok(QJsonObject reply = {}) {
    reply.insert(QStringLiteral("ok"), true);
    return reply;
}

qint64 number(const ApiCall& call, const QString& name) {
    return safe_int(QJsonValue(call.field(name)));
}

qint64 conversation_id(const ApiCall& call) {
    return number(call, QStringLiteral("conversation_id"));
}

// Highest id in the list, or 0 for an empty one. Ids for new messages are counted up from here.
qint64 last_id(const QJsonArray& messages) {
    qint64 last = 0;
    for (const QJsonValue& m : messages) {
        last = std::max(last, safe_int(m.toObject().value(QLatin1String("id"))));
    }
    return last;
}

// What an upload of the file is on the timeline: its kind by its extension.
QString file_kind(const QString& path) {
    // Only the last extension counts, in lower case: "Photo.JPG" gives "jpg" and so "image", while
    // "notes.tar.gz" gives "gz" and falls through to "file".
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList audio{"aac", "m4a", "mp3", "ogg", "wav", "opus"};
    static const QStringList image{"gif", "jpg", "jpeg", "png", "webp"};
    if (audio.contains(ext)) {
        return QStringLiteral("audio");
    }
    if (ext == QLatin1String("pdf")) {
        return QStringLiteral("pdf");
    }
    return image.contains(ext) ? QStringLiteral("image") : QStringLiteral("file");
}

// "high" as the sample rows write it, "High".
QString row_priority(const QString& priority) {
    return priority.left(1).toUpper() + priority.mid(1);
}

} // namespace

// The sample data as the operator has changed it since the last sign-in.
// Only touched under the transport's lock.
class DemoSession {
public:
    // The message counter must be taken from the samples before the first send, or new ids could
    // collide with sample ids.
    DemoSession() { start_afresh(); }

    QJsonObject answer(const ApiCall& call);

private:
    // What the operator changed of one conversation.
    struct Changes {
        // An empty status or priority means unchanged, so the sample's own value shows through.
        QString status;
        // Optional because 0 is a real value here, a conversation assigned to nobody, and must
        // differ from "not changed".
        std::optional<qint64> assignee;
        QString priority;
        QJsonArray messages;
    };

    void start_afresh();
    QJsonArray rows() const;
    // The conversation as the timeline's reply carries it: open and the
    // demo operator's unless changed.
    QJsonObject conversation_state(qint64 id) const;
    QJsonObject add_message(qint64 id, QJsonObject message);
    QJsonObject set_status(qint64 id, const QString& status);

    QJsonObject conversations(const ApiCall& call) const;
    QJsonObject messages(const ApiCall& call) const;
    QJsonObject badge() const;
    QJsonObject reports(const ApiCall& call) const;

    // Keyed by conversation id. Writers use operator[], which creates the entry on the first
    // change; the const readers use find, so that reading adds nothing.
    std::map<qint64, Changes> changes_;
    // One counter for all conversations, so an added message's id is above every sample id and
    // every id given out earlier in the session. The `after` filter in messages() relies on that.
    qint64 last_message_id_ = 0;
};

// Both parts are reset together: with the added messages gone, their ids can be given out again.
void DemoSession::start_afresh() {
    changes_.clear();
    last_message_id_ = last_id(DEMO_MESSAGES());
}

// Picks the answer by comparing action names in turn. The replies use the same keys whether or not
// a conversation has been changed, and the methods below supply the ones that depend on earlier
// calls.
QJsonObject DemoSession::answer(const ApiCall& call) {
    const QString& action = call.action;
    if (action == QLatin1String("ping")) {
        return ok();
    }
    if (action == QLatin1String("login") || action == QLatin1String("logout")) {
        start_afresh();
        return action == QLatin1String("login") ? DEMO_LOGIN_PAYLOAD() : ok();
    }
    if (action == QLatin1String("me")) {
        return DEMO_LOGIN_PAYLOAD();
    }
    // This is the operator's own online or offline state. It is only echoed and not stored, unlike
    // the conversation status that the set_status method records for close and reopen.
    if (action == QLatin1String("set_status")) {
        return ok({{QStringLiteral("status"), call.field(QStringLiteral("status"))}});
    }
    if (action == QLatin1String("conversations")) {
        return conversations(call);
    }
    if (action == QLatin1String("messages")) {
        return messages(call);
    }
    if (action == QLatin1String("history")) {
        return ok(
            {{QStringLiteral("messages"), QJsonArray()}, {QStringLiteral("has_more"), false}});
    }
    if (action == QLatin1String("send")) {
        // A note is told from a reply only by its sender; any type other than "note" is stored as
        // the operator's message.
        const bool note = call.field(QStringLiteral("type")) == QLatin1String("note");
        return add_message(
            conversation_id(call),
            {{QStringLiteral("sender"), note ? QStringLiteral("note") : QStringLiteral("operator")},
             {QStringLiteral("body"), call.field(QStringLiteral("body"))},
             {QStringLiteral("is_bot"), 0},
             {QStringLiteral("operator_name"), demo_member_name(DEMO_OPERATOR_ID)},
             {QStringLiteral("time_label"), JUST_NOW},
             {QStringLiteral("created_at"), QString()}});
    }
    if (action == QLatin1String("upload")) {
        const QString& path = call.upload_path;
        // The file is neither read nor copied: the attachment refers to the operator's local file
        // by path and by a file URL, so it has to stay in place to be opened again.
        return add_message(
            conversation_id(call),
            {{QStringLiteral("sender"), QStringLiteral("operator")},
             {QStringLiteral("body"), QString()},
             {QStringLiteral("attachment"), path},
             {QStringLiteral("attachment_url"), QUrl::fromLocalFile(path).toString()},
             {QStringLiteral("attachment_name"), QFileInfo(path).fileName()},
             {QStringLiteral("time_label"), JUST_NOW},
             {QStringLiteral("attachment_kind"), file_kind(path)}});
    }
    if (action == QLatin1String("close")) {
        return set_status(conversation_id(call), QStringLiteral("closed"));
    }
    if (action == QLatin1String("reopen")) {
        return set_status(conversation_id(call), QStringLiteral("open"));
    }
    if (action == QLatin1String("assign")) {
        const qint64 id = conversation_id(call);
        // The change is stored before the state is built, because conversation_state reads it back
        // from changes_. The same order holds for the priority below.
        changes_[id].assignee = number(call, QStringLiteral("user_id"));
        return ok({{QStringLiteral("conversation"), conversation_state(id)}});
    }
    if (action == QLatin1String("conv_update")) {
        const qint64 id = conversation_id(call);
        changes_[id].priority = call.field(QStringLiteral("priority"));
        return ok({{QStringLiteral("conversation"), conversation_state(id)}});
    }
    if (action == QLatin1String("members")) {
        return ok({{QStringLiteral("members"), DEMO_MEMBERS()}});
    }
    if (action == QLatin1String("canned")) {
        return ok({{QStringLiteral("canned"), DEMO_CANNED()}});
    }
    if (action == QLatin1String("badge")) {
        return badge();
    }
    if (action == QLatin1String("reports")) {
        return reports(call);
    }
    if (action == QLatin1String("ai_summarize")) {
        return ok({{QStringLiteral("summary"), SUMMARY}});
    }
    if (action == QLatin1String("ai_suggest")) {
        return ok({{QStringLiteral("text"), SUGGESTION}});
    }
    // Uses the same mapper as HttpTransport's replies, so an unknown action is handled just as a
    // 404 with this body from the service would be.
    return map_reply(404, R"({"ok":false,"error":"Unknown action.","code":"unknown_action"})");
}

// The sample conversations with the operator's changes laid over them. The list and the badge both
// start from here, which keeps their counts in step. A change to an id that has no sample row is
// kept in changes_ but adds no row.
QJsonArray DemoSession::rows() const {
    QJsonArray out;
    for (const QJsonValue& value : DEMO_CONVERSATIONS()) {
        QJsonObject row = value.toObject();
        const auto changed = changes_.find(safe_int(row.value(QLatin1String("id"))));
        if (changed != changes_.end()) {
            const Changes& c = changed->second;
            if (!c.status.isEmpty()) {
                row.insert(QStringLiteral("status"), c.status);
            }
            if (c.assignee) {
                row.insert(QStringLiteral("assigned_user_id"), *c.assignee);
                row.insert(QStringLiteral("assigned_name"), demo_member_name(*c.assignee));
            }
            if (!c.priority.isEmpty()) {
                // Rows carry the capitalised form, "High", while changes_ and conversation_state
                // keep the value as it was sent, "high".
                row.insert(QStringLiteral("priority"), row_priority(c.priority));
            }
        }
        out.append(row);
    }
    return out;
}

QJsonObject DemoSession::conversation_state(qint64 id) const {
    const auto changed = changes_.find(id);
    // Stands in for a conversation without changes. It is a named local so that the reference
    // below stays valid until the return.
    const Changes none;
    const Changes& c = changed != changes_.end() ? changed->second : none;
    const qint64 assignee = c.assignee.value_or(DEMO_OPERATOR_ID);
    QJsonObject state{
        {QStringLiteral("id"), id},
        {QStringLiteral("status"), c.status.isEmpty() ? QStringLiteral("open") : c.status},
        {QStringLiteral("assigned_user_id"), assignee}};
    // The name is sent only for an assignment made in this session. An unchanged conversation
    // carries the demo operator's id alone, and one assigned to 0 has no name to give.
    if (c.assignee && assignee > 0) {
        state.insert(QStringLiteral("assigned_name"), demo_member_name(assignee));
    }
    if (!c.priority.isEmpty()) {
        state.insert(QStringLiteral("priority"), c.priority);
    }
    return state;
}

QJsonObject DemoSession::add_message(qint64 id, QJsonObject message) {
    // The id goes in before the message is stored and returned, so the sender's reply and a later
    // `messages` call show the same id for it.
    message.insert(QStringLiteral("id"), ++last_message_id_);
    changes_[id].messages.append(message);
    return ok({{QStringLiteral("message"), message}});
}

QJsonObject DemoSession::set_status(qint64 id, const QString& status) {
    changes_[id].status = status;
    return ok({{QStringLiteral("status"), status},
               {QStringLiteral("conversation"), conversation_state(id)}});
}

// Filters the rows, then searches them, then cuts out one page. The order matters for `total`,
// which counts all matches and not just those on the page.
QJsonObject DemoSession::conversations(const ApiCall& call) const {
    const QString status = call.field(QStringLiteral("status"));
    const QString assigned = call.field(QStringLiteral("assigned"));
    const QString filter = call.field(QStringLiteral("filter"));
    const QString needle = call.field(QStringLiteral("q")).trimmed().toLower();
    QJsonArray kept;
    for (const QJsonValue& value : rows()) {
        const QJsonObject row = value.toObject();
        const QString row_status = text_or(row.value(QLatin1String("status")));
        const qint64 assignee = safe_int(row.value(QLatin1String("assigned_user_id")));
        // "open" means anything not closed, and other statuses must match exactly: a "pending" row
        // is kept for "open", "pending" and "all", but not for "closed". An `assigned` or `filter`
        // value not named here restricts nothing.
        const bool keep =
            (status == QLatin1String("all") ||
             (status == QLatin1String("open") ? row_status != QLatin1String("closed")
                                              : row_status == status)) &&
            (assigned != QLatin1String("me") || assignee == DEMO_OPERATOR_ID) &&
            (assigned != QLatin1String("none") || assignee == 0) &&
            (filter != QLatin1String("unanswered") ||
             text_or(row.value(QLatin1String("last_sender"))) == QLatin1String("visitor")) &&
            (filter != QLatin1String("unread") || safe_int(row.value(QLatin1String("unread"))) > 0);
        if (!keep) {
            continue;
        }
        // Name, phone and last message are searched as one lower-case line, so a search may run
        // from the end of one into the start of the next across the joining space.
        const QString haystack = QStringList{text_or(row.value(QLatin1String("visitor_name"))),
                                             text_or(row.value(QLatin1String("visitor_phone"))),
                                             text_or(row.value(QLatin1String("last_body")))}
                                     .join(QLatin1Char(' '))
                                     .toLower();
        if (needle.isEmpty() || haystack.contains(needle)) {
            kept.append(row);
        }
    }
    // The sample rows carry their own time labels: no `now` to count from.
    const qint64 per_page = std::max<qint64>(1, number(call, QStringLiteral("per_page")));
    // Both values are raised to at least 1, which keeps the start index below from going negative
    // and a page from being empty by size.
    const qint64 page = std::max<qint64>(1, number(call, QStringLiteral("page")));
    const qint64 total = kept.size();
    QJsonArray shown;
    // With 45 matches and 20 per page, page 2 shows indexes 20 to 39 and has more, since 40 < 45;
    // page 3 shows 40 to 44 and has none. A page past the end starts beyond the total and comes
    // back empty.
    for (qint64 i = (page - 1) * per_page; i < std::min(total, page * per_page); ++i) {
        shown.append(kept.at(i));
    }
    return ok({{QStringLiteral("conversations"), shown},
               {QStringLiteral("page"), page},
               {QStringLiteral("per_page"), per_page},
               {QStringLiteral("total"), total},
               {QStringLiteral("has_more"), page * per_page < total}});
}

// Sample messages come first and the operator's follow in the order sent, so the list stays in the
// order the added ids were given. A conversation without changes gets the samples alone.
QJsonObject DemoSession::messages(const ApiCall& call) const {
    const qint64 id = conversation_id(call);
    const qint64 after = number(call, QStringLiteral("after"));
    QJsonArray all = DEMO_MESSAGES();
    const auto changed = changes_.find(id);
    if (changed != changes_.end()) {
        for (const QJsonValue& m : changed->second.messages) {
            all.append(m);
        }
    }
    QJsonArray newer;
    for (const QJsonValue& m : all) {
        // Strictly greater: a caller that passes the last id it has seen does not get that message
        // again. If that id is 40 and a send made 41, only 41 comes back.
        if (safe_int(m.toObject().value(QLatin1String("id"))) > after) {
            newer.append(m);
        }
    }
    // Every conversation holds the same sample messages; the first load
    // says more lie above them, which `history` then finds is not so.
    return ok({{QStringLiteral("messages"), newer},
               {QStringLiteral("has_more"), after == 0},
               {QStringLiteral("typing"), QString()},
               {QStringLiteral("conversation"), conversation_state(id)},
               {QStringLiteral("visitor"), DEMO_VISITOR()}});
}

// Unread messages are summed over all rows, closed ones included, while `open` and `assigned`
// leave closed rows out. Closing a conversation therefore lowers the last two but not the first.
QJsonObject DemoSession::badge() const {
    qint64 unread = 0;
    qint64 open = 0;
    qint64 mine = 0;
    for (const QJsonValue& value : rows()) {
        const QJsonObject row = value.toObject();
        unread += safe_int(row.value(QLatin1String("unread")));
        if (text_or(row.value(QLatin1String("status"))) != QLatin1String("closed")) {
            ++open;
            if (safe_int(row.value(QLatin1String("assigned_user_id"))) == DEMO_OPERATOR_ID) {
                ++mine;
            }
        }
    }
    return ok({{QStringLiteral("unread"), unread},
               {QStringLiteral("open"), open},
               {QStringLiteral("assigned"), mine}});
}

QJsonObject DemoSession::reports(const ApiCall& call) const {
    // The sample week, its last day today: a shorter period keeps its last
    // days, a longer one has none.
    QJsonObject report = DEMO_REPORT();
    const QJsonArray daily = report.value(QLatin1String("daily")).toArray();
    const qint64 days = std::max<qint64>(1, number(call, QStringLiteral("days")));
    QJsonArray shown;
    // With seven sample days, a request for 3 takes indexes 4 to 6, the latest three. A request
    // for 30 skips the loop and leaves the list empty.
    if (days <= daily.size()) {
        for (qint64 i = daily.size() - days; i < daily.size(); ++i) {
            shown.append(daily.at(i));
        }
    }
    // Replaces the full week in this call's copy of the report; `days` then tells the caller which
    // period was applied after the lower bound.
    report.insert(QStringLiteral("daily"), shown);
    report.insert(QStringLiteral("days"), days);
    return ok(report);
}

namespace {

// The pauses the screens showed before their sample data.
int pause_ms(const QString& action) {
    static const std::map<QString, int> pauses{
        {QStringLiteral("ping"), 350},     {QStringLiteral("conversations"), 100},
        {QStringLiteral("messages"), 120}, {QStringLiteral("send"), 120},
        {QStringLiteral("upload"), 120},
    };
    const auto found = pauses.find(action);
    // An action not in the table gets 0, on which pause() returns without taking the lock.
    return found != pauses.end() ? found->second : 0;
}

} // namespace

DemoTransport::DemoTransport()
    : session_(std::make_unique<DemoSession>()) {}

// Defined here and not in the header because deleting the session needs the full DemoSession type,
// which the header only declares.
DemoTransport::~DemoTransport() = default;

// The pause has to come before the lock: pause() locks the same mutex, which is not recursive.
// Waiting gives the mutex up, so other calls can be answered meanwhile.
QJsonObject DemoTransport::perform(const ApiCall& call) {
    pause(pause_ms(call.action));
    std::lock_guard lock(mutex_);
    return session_->answer(call);
}

void DemoTransport::pause(int ms) {
    if (ms <= 0) {
        return;
    }
    std::unique_lock lock(mutex_);
    // The condition guards against spurious wake-ups, and it is already true once the transport is
    // closed, so later calls go straight on.
    closing_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return closed_; });
}

void DemoTransport::close() {
    {
        // Set under the mutex so that a pausing thread cannot miss it between checking closed_ and
        // going to sleep.
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    closing_.notify_all();
}
