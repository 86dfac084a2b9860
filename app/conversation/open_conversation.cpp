#include "app/conversation/open_conversation.h"

#include "app/api/mobile_api_client.h"
#include "app/api/reply_mapper.h"
#include "app/data/demo/demo_data.h"
#include "app/models/message_model.h"
#include "app/models/message_record.h"
#include "app/readers/conversation_record.h"
#include "app/readers/json_values.h"
#include "app/readers/member_records.h"
#include "app/readers/visitor_record.h"
#include "app/utils/diag.h"
#include "app/utils/plain_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {

const QString TAG = QStringLiteral("Chat");
const QString INVALID_MESSAGES = QStringLiteral("Invalid messages response.");
const QString UPLOAD_TAG = QStringLiteral("Audio");

// A messages reply that is not an object is reported in the conversation's
// own words.
QJsonObject fetch_messages(MobileApiClient* api, qint64 conversation_id, qint64 after) {
    try {
        return api->messages(conversation_id, after);
    } catch (const ApiError&) {
        if (is_reply_shape_error(std::current_exception())) {
            throw ApiError(INVALID_MESSAGES);
        }
        throw;
    }
}

// The reply as a value, undefined when the server answered with success but
// not with a JSON object (the client reports that as an error without a
// reply; the assistant tells it apart from a failed request).
template <typename Call> QJsonValue reply_value(Call call) {
    try {
        return call();
    } catch (const ApiError& e) {
        const bool success_status = e.status() && *e.status() < 400;
        if (success_status && !e.code() && e.payload().isEmpty()) {
            return QJsonValue(QJsonValue::Undefined);
        }
        throw;
    }
}

// What identifies a visitor or repeats their words, in a conversation or
// visitor record: the diagnostic line of an upload needs none of it.
const QStringList PERSONAL_FIELDS{QStringLiteral("visitor_name"),  QStringLiteral("visitor_phone"),
                                  QStringLiteral("visitor_email"), QStringLiteral("visitor_avatar"),
                                  QStringLiteral("last_body"),     QStringLiteral("name"),
                                  QStringLiteral("phone"),         QStringLiteral("email"),
                                  QStringLiteral("avatar")};

QJsonValue without_personal_fields(const QJsonValue& value) {
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray()) {
            out.append(without_personal_fields(item));
        }
        return out;
    }
    if (!value.isObject()) {
        return value;
    }
    QJsonObject out;
    const QJsonObject record = value.toObject();
    for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
        if (!PERSONAL_FIELDS.contains(it.key())) {
            out.insert(it.key(), without_personal_fields(it.value()));
        }
    }
    return out;
}

} // namespace

OpenConversation::OpenConversation(MobileApiClient& api, QObject* parent)
    : QObject(parent)
    , api_(api)
    , config_(api.config())
    , route_(route(TAG, [this](const QString& text) { Q_EMIT failed(text); }))
    , canned_(object_entries(DEMO_CANNED()))
    , messages_(new MessageModel(this))
    , drafts_(new ConversationDrafts(!config_.demo_mode, this))
    , messages_request_(this, route_)
    , send_request_(this, route_)
    , members_request_(this, route_)
    , canned_request_(this, route_)
    , file_request_(this, route_)
    , voice_request_(this, route_) {}

OpenConversation::~OpenConversation() = default;

void OpenConversation::set_operator(qint64 user_id, const QString& name) {
    operator_id_ = std::max<qint64>(user_id, 0);
    operator_name_ = name.trimmed();
}

FailureRoute OpenConversation::route(const QString& tag,
                                     std::function<void(const QString&)> on_failed) {
    return FailureRoute{tag, [this](const QString& message) { Q_EMIT auth_failed(message); },
                        std::move(on_failed)};
}

// Opening

bool OpenConversation::open(const QJsonObject& record) {
    const std::optional<qint64> id = conversation_id(record);
    if (!id) {
        diag(TAG, "Not opened: unreadable id", value_text(record.value(QLatin1String("id"))));
        return false;
    }
    record_ = record;
    id_ = *id;
    const quint64 opening = ++opening_;
    last_id_ = 0;
    first_id_ = 0;
    has_more_ = false;
    unread_from_ = -1;
    unread_at_open_ = count_value(record.value(QLatin1String("unread")));
    messages_->clear();
    set_typing(QString());
    Q_EMIT opened();
    Q_EMIT loading_changed(true);

    MobileApiClient* api = &api_;
    messages_request_.restart([api, id = id_] { return fetch_messages(api, id, 0); },
                              [this, changes = local_changes_](const QJsonObject& reply) {
                                  apply_messages(reply, true, changes);
                              },
                              messages_options(opening));
    load_supporting_data();
    return true;
}

void OpenConversation::update(const QJsonObject& changes) {
    ++local_changes_;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        record_.insert(it.key(), it.value());
    }
    Q_EMIT changed();
}

QJsonObject OpenConversation::profile_visitor() const {
    return profile_visitor_record(record_);
}

// Timeline

ServerRequest::Options OpenConversation::messages_options(quint64 opening) {
    ServerRequest::Options options;
    options.still_current = [this, opening] { return still_open(opening); };
    options.finished = [this] {
        if (!messages_request_.busy()) {
            Q_EMIT loading_changed(false);
        }
    };
    return options;
}

void OpenConversation::poll() {
    // The demo session holds its sample messages and nothing newer or older:
    // a demo run asks for neither.
    if (config_.demo_mode || messages_request_.busy() || id_ == 0) {
        return;
    }
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    const qint64 after = last_id_;
    messages_request_.start([api, id, after] { return fetch_messages(api, id, after); },
                            [this, changes = local_changes_](const QJsonObject& reply) {
                                apply_messages(reply, false, changes);
                            },
                            messages_options(opening_));
}

void OpenConversation::apply_messages(const QJsonObject& reply, bool initial,
                                      quint64 changes_at_ask) {
    if (initial) {
        messages_->clear();
    }
    const QList<QJsonObject> messages = object_entries(reply.value(QLatin1String("messages")));
    messages_->append(messages);
    Q_EMIT messages_arrived(messages);
    advance_cursors(messages);
    has_more_ = truthy(reply.value(QLatin1String("has_more")));
    set_typing(safe_plain_text(reply.value(QLatin1String("typing"))));

    const QJsonObject shown = record_;
    const QJsonValue visitor = reply.value(QLatin1String("visitor"));
    if (visitor.isObject()) {
        take_reply_visitor(record_, visitor.toObject());
    }
    const QJsonValue state = reply.value(QLatin1String("conversation"));
    if (state.isObject() && changes_at_ask == local_changes_) {
        take_reply_state(record_, state.toObject());
        resolve_assignee(record_, members_);
    }
    // Most polls bring nothing new about the conversation.
    if (initial || record_ != shown) {
        Q_EMIT changed();
    }
    if (initial) {
        find_unread();
        Q_EMIT first_loaded();
    }
}

// The server counts the visitor's messages since an operator last answered;
// a first load that holds fewer has them all unread.
void OpenConversation::find_unread() {
    qint64 unread = unread_at_open_;
    unread_from_ = -1;
    for (int row = messages_->rowCount() - 1; row >= 0 && unread > 0; --row) {
        if (sender_kind(messages_->record(row)) == SenderKind::Visitor) {
            unread_from_ = row;
            --unread;
        }
    }
    if (unread > 0 && unread_from_ >= 0) {
        unread_from_ = 0;
    }
}

void OpenConversation::advance_cursors(const QList<QJsonObject>& messages) {
    for (const QJsonObject& message : messages) {
        const qint64 id = message_id(message);
        if (id == 0) {
            continue;
        }
        last_id_ = std::max(last_id_, id);
        first_id_ = first_id_ == 0 ? id : std::min(first_id_, id);
    }
}

void OpenConversation::raise_last_id(qint64 id) {
    last_id_ = std::max(last_id_, id);
}

void OpenConversation::set_typing(const QString& text) {
    if (typing_ != text) {
        typing_ = text;
        Q_EMIT typing_changed(typing_);
    }
}

bool OpenConversation::can_load_history() const {
    return !config_.demo_mode && has_more_ && id_ != 0;
}

void OpenConversation::load_history() {
    if (!can_load_history() || messages_request_.busy()) {
        return;
    }
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    const qint64 before = first_id_;
    // A history reply that is not an object is dropped without a word, so
    // scrolling to the top again asks again.
    messages_request_.start(
        [api, id, before]() -> std::optional<QJsonObject> {
            try {
                return api->history(id, before);
            } catch (const ApiError&) {
                if (is_reply_shape_error(std::current_exception())) {
                    return std::nullopt;
                }
                throw;
            }
        },
        [this](const std::optional<QJsonObject>& reply) {
            if (reply) {
                apply_history(*reply);
            }
        },
        messages_options(opening_));
}

void OpenConversation::apply_history(const QJsonObject& reply) {
    const QList<QJsonObject> messages = object_entries(reply.value(QLatin1String("messages")));
    messages_->prepend(messages);
    for (const QJsonObject& message : messages) {
        const qint64 id = message_id(message);
        if (id != 0) {
            first_id_ = first_id_ == 0 ? id : std::min(first_id_, id);
        }
    }
    has_more_ = truthy(reply.value(QLatin1String("has_more")));
}

void OpenConversation::take_message(const QJsonObject& message) {
    messages_->append(message);
    raise_last_id(message_id(message));
    Q_EMIT latest_added();
}

// Sending

bool OpenConversation::send(const QString& text, const QString& message_type) {
    if (send_request_.busy() || id_ == 0) {
        return false;
    }
    ServerRequest::Options options{.finished = [this] { Q_EMIT sending_changed(false); }};
    auto on_sent = [this, id = id_, opening = opening_, changes = local_changes_](
                       const SendOutcome& outcome) { sent_outcome(outcome, id, opening, changes); };
    Q_EMIT sending_changed(true);
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    const qint64 known = last_id_;
    send_request_.start([api, id, text, message_type,
                         known] { return send_message(api, id, text, message_type, known); },
                        on_sent, std::move(options));
    return true;
}

// A send that got no answer may still have been stored, so the messages
// newer than the newest one known when it began are asked for at once.
// If they hold it, the send counts as done; otherwise (or when that poll
// fails too) its own failure stands, unless the poll found the session over.
OpenConversation::SendOutcome
OpenConversation::send_message(MobileApiClient* api, qint64 conversation_id, const QString& text,
                               const QString& message_type, qint64 known_id) {
    SendOutcome outcome;
    try {
        outcome.reply = api->send(conversation_id, text, message_type);
        return outcome;
    } catch (const ApiError& error) {
        // With no message known, an older copy of the text could pass for it.
        if (!error.is_transport_failure() || known_id == 0) {
            throw;
        }
        outcome.failure = std::current_exception();
    }
    try {
        outcome.newer = fetch_messages(api, conversation_id, known_id);
    } catch (...) {
        const std::optional<ApiError> poll_error = api_error_of(std::current_exception());
        if (poll_error && poll_error->is_auth_error()) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    }
    // The server stores the text trimmed, as the client sends it.
    const QString body = text.trimmed();
    for (const QJsonObject& message :
         object_entries(outcome.newer->value(QLatin1String("messages")))) {
        if (message_id(message) > known_id && is_stored_send(message, body, message_type)) {
            outcome.stored_id = message_id(message);
            outcome.failure = nullptr;
            break;
        }
    }
    return outcome;
}

void OpenConversation::sent_outcome(const SendOutcome& outcome, qint64 conversation_id,
                                    quint64 opening, quint64 changes_at_send) {
    if (outcome.newer && still_open(opening)) {
        apply_messages(*outcome.newer, false, changes_at_send);
    }
    if (outcome.failure) {
        route_failure(route_, outcome.failure);
        return;
    }
    if (outcome.stored_id != 0) {
        diag(TAG, "send had no answer but is stored as message", outcome.stored_id);
    }
    drafts_->clear(conversation_id);
    Q_EMIT sent(conversation_id);
    if (!still_open(opening)) {
        return;
    }
    const QJsonValue message = outcome.reply.value(QLatin1String("message"));
    if (message.isObject()) {
        messages_->append(message.toObject());
        raise_last_id(message_id(message.toObject()));
    }
    record_.insert(QStringLiteral("status"), QStringLiteral("open"));
    Q_EMIT changed();
    Q_EMIT latest_added();
}

bool OpenConversation::upload(const QString& path, const std::optional<QString>& duration,
                              std::function<void()> finished) {
    ServerRequest& request = duration ? voice_request_ : file_request_;
    if (request.busy() || id_ == 0) {
        return false;
    }
    const quint64 opening = opening_;
    ServerRequest::Options options{.still_current = [this, opening] { return still_open(opening); },
                                   .finished = std::move(finished)};
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    request.start(
        [api, id, path] { return api->upload(id, path); },
        [this, duration, path](const QJsonObject& reply) { uploaded(reply, duration, path); },
        std::move(options));
    return true;
}

void OpenConversation::uploaded(const QJsonObject& reply, const std::optional<QString>& duration,
                                const QString& path) {
    diag(UPLOAD_TAG, "Upload response:",
         QString::fromUtf8(QJsonDocument(without_personal_fields(reply).toObject())
                               .toJson(QJsonDocument::Compact)));
    const QJsonValue value = reply.value(QStringLiteral("message"));
    if (!value.isObject()) {
        return;
    }
    QJsonObject message = value.toObject();
    if (duration && text_or(message.value(QStringLiteral("duration"))).isEmpty()) {
        message.insert(QStringLiteral("duration"), *duration);
    }
    // The operator's own file shows at once, without a download; the view
    // reads it only when the client attached that file itself.
    message.insert(QStringLiteral("local_file"), path);
    take_message(message);
}

// Changes and the assistant

template <typename Call>
bool OpenConversation::run_change(ServerRequest& request, Call call, Reading read,
                                  std::function<void()> finished) {
    if (id_ == 0) {
        return false;
    }
    const quint64 opening = opening_;
    return request.start(std::move(call),
                         [this, read](const QJsonObject& reply) { update(read(reply)); },
                         {.still_current = [this, opening] { return still_open(opening); },
                          .finished = std::move(finished)});
}

bool OpenConversation::change_status(ServerRequest& request, const QString& status, Reading read,
                                     std::function<void()> finished) {
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    const bool reopen = status == QLatin1String("open");
    return run_change(
        request,
        [api, id, reopen] {
            return reopen ? api->reopen_conversation(id) : api->close_conversation(id);
        },
        std::move(read), std::move(finished));
}

bool OpenConversation::assign(ServerRequest& request, qint64 user_id, Reading read,
                              std::function<void()> finished) {
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    return run_change(
        request, [api, id, user_id] { return api->assign(id, user_id); }, std::move(read),
        std::move(finished));
}

bool OpenConversation::change_priority(ServerRequest& request, const QString& priority,
                                       std::function<void()> finished) {
    MobileApiClient* api = &api_;
    const qint64 id = id_;
    return run_change(
        request, [api, id, priority] { return api->update_conversation_priority(id, priority); },
        [priority](const QJsonObject& reply) {
            return QJsonObject{{QStringLiteral("priority"), changed_priority(reply, priority)}};
        },
        std::move(finished));
}

bool OpenConversation::load_ticket_members(ServerRequest& request,
                                           std::function<void(const QList<QJsonObject>&)> taken) {
    MobileApiClient* api = &api_;
    return request.start([api] { return api->members(); },
                         [taken = std::move(taken)](const QJsonObject& reply) {
                             taken(ticket_member_entries(reply));
                         });
}

template <typename Call>
void OpenConversation::ask_assistant(ServerRequest& request, Call call,
                                     std::function<void(const QJsonValue&)> answered) {
    const qint64 id = id_;
    if (id == 0) {
        return;
    }
    request.restart([call = std::move(call), id] { return reply_value([&] { return call(id); }); },
                    std::move(answered), {.still_current = [this, id] { return id_ == id; }});
}

void OpenConversation::ask_summary(ServerRequest& request,
                                   std::function<void(const QJsonValue&)> answered) {
    MobileApiClient* api = &api_;
    ask_assistant(
        request, [api](qint64 id) { return api->ai_summarize(id); }, std::move(answered));
}

void OpenConversation::ask_suggestion(ServerRequest& request,
                                      std::function<void(const QJsonValue&)> answered) {
    MobileApiClient* api = &api_;
    ask_assistant(
        request, [api](qint64 id) { return api->ai_suggest(id); }, std::move(answered));
}

// The team

void OpenConversation::load_supporting_data() {
    load_members();
    MobileApiClient* api = &api_;
    canned_request_.restart([api] { return api->canned(); },
                            [this](const QJsonObject& reply) {
                                const QList<QJsonObject> entries = canned_entries(reply);
                                if (!entries.isEmpty()) {
                                    canned_ = entries;
                                }
                            },
                            {.failed = std::function<void(const QString&)>()});
}

void OpenConversation::load_members() {
    MobileApiClient* api = &api_;
    members_request_.restart([api] { return api->members(); },
                             [this](const QJsonObject& reply) { apply_members(reply); });
}

void OpenConversation::apply_members(const QJsonObject& reply) {
    members_loaded_once_ = true;
    members_ = member_entries(reply);
    resolve_assignee(record_, members_);
    if (id_ != 0) {
        Q_EMIT changed();
    }
    Q_EMIT members_changed();
}
