#include "app/pages/chat/chat_page.h"

#include "app/api/mobile_api_client.h"
#include "app/api/reply_mapper.h"
#include "app/data/demo/demo_data.h"
#include "app/diagnostics/probe.h"
#include "app/models/message_model.h"
#include "app/models/message_record.h"
#include "app/pages/chat/chat_header.h"
#include "app/pages/chat/chat_page_helpers.h"
#include "app/pages/chat/chat_texts.h"
#include "app/readers/conversation_record.h"
#include "app/pages/chat/message_composer.h"
#include "app/readers/visitor_record.h"
#include "app/readers/json_values.h"
#include "app/readers/member_records.h"
#include "app/state/app_state.h"
#include "app/utils/diag.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/loading_bar.h"
#include "app/widgets/messages/message_view.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace chat_texts;

namespace {

constexpr int DEMO_DELAY_MS = 120;
constexpr qint64 DEMO_CONVERSATION_ID = 24;
constexpr int HISTORY_THRESHOLD = 5;

QList<QJsonObject> demo_list(const QJsonArray& table) {
    return object_entries(table);
}

// A messages reply that is not an object is reported in the page's own words.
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

} // namespace

ChatPage::ChatPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state)
    , config_(api.config())
    , canned_(demo_list(DEMO_CANNED()))
    , messages_(this, route())
    , send_(this, route())
    , members_request_(this, route())
    , canned_request_(this, route()) {
    build();
    // Header actions, quick replies, AI panel, attachments and voice.
    new ChatPageHelpers(api, *this);
    poll_timer_.setInterval(config_.message_poll_ms);
    connect(&poll_timer_, &QTimer::timeout, this, &ChatPage::poll);
}

ChatPage::~ChatPage() = default;

FailureRoute ChatPage::route() {
    return FailureRoute{QStringLiteral("Chat"),
                        [this](const QString& message) { Q_EMIT auth_failed(message); },
                        [this](const QString& text) { show_failure(text); }};
}

void ChatPage::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 10, 24, 18);
    column->setSpacing(10);

    header_ = new ChatHeader(config_, this);
    column->addWidget(header_);
    loading_bar_ = new LoadingBar(this);
    loading_bar_->setObjectName(QStringLiteral("chatLoadingBar"));
    column->addWidget(loading_bar_);

    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("conversationCard"));
    card->setProperty("card", true);
    auto* card_column = new QVBoxLayout(card);
    card_column->setContentsMargins(10, 10, 10, 10);
    card_column->setSpacing(7);

    model_ = new MessageModel(this);
    timeline_ = new MessageView(config_, card);
    timeline_->setObjectName(QStringLiteral("timeline"));
    timeline_->setAccessibleName(TIMELINE);
    timeline_->set_model(model_);
    if (config_.demo_mode) {
        timeline_->set_fixed_date(DATE_BEFORE_OPENING);
    }
    card_column->addWidget(timeline_, 1);

    typing_ = label(QString(), QStringLiteral("muted"), card);
    typing_->setObjectName(QStringLiteral("typingLine"));
    typing_->setStyleSheet(QStringLiteral("padding: 2px 8px; color: #64748B; font-style: italic;"));
    typing_->hide();
    card_column->addWidget(typing_);

    auto* quick = new QWidget(card);
    quick->setObjectName(QStringLiteral("quickReplyRow"));
    quick_replies_ = new QHBoxLayout(quick);
    quick_replies_->setContentsMargins(0, 0, 0, 0);
    quick_replies_->setSpacing(7);
    card_column->addWidget(quick);

    composer_ = new MessageComposer(card);
    card_column->addWidget(composer_);
    body->addWidget(card, 1);

    auto* assistant = new QWidget(this);
    assistant->setObjectName(QStringLiteral("assistantHost"));
    assistant_ = new QVBoxLayout(assistant);
    assistant_->setContentsMargins(0, 0, 0, 0);
    assistant->hide();
    body->addWidget(assistant);
    column->addLayout(body, 1);

    connect(header_, &ChatHeader::back_clicked, this, &ChatPage::back_requested);
    connect(header_, &ChatHeader::avatar_clicked, this, [this] {
        Q_EMIT profile_requested(profile_visitor_record(conversation_, config_.demo_mode));
    });
    connect(composer_, &MessageComposer::send_requested, this, &ChatPage::send);
    connect(timeline_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ChatPage::scrolled);
    connect(timeline_, &MessageView::top_overscrolled, this, &ChatPage::load_history);
}

// Opening and loading

void ChatPage::open_conversation(const QJsonObject& conversation) {
    conversation_ = conversation;
    conversation_id_ = safe_int(conversation.value(QLatin1String("id")));
    const quint64 opening = ++opening_;
    last_id_ = 0;
    first_id_ = 0;
    has_more_ = false;

    redraw_header();
    model_->clear();
    if (config_.demo_mode) {
        timeline_->set_fixed_date(DEMO_DATE);
    }
    typing_->hide();
    Q_EMIT conversation_opened(conversation_id_);
    loading_bar_->set_loading(true);

    if (config_.demo_mode) {
        messages_.forget();
        const qint64 id = conversation_id_ != 0 ? conversation_id_ : DEMO_CONVERSATION_ID;
        messages_.start_demo(
            DEMO_DELAY_MS,
            [id] {
                QJsonObject state{{QStringLiteral("id"), id},
                                  {QStringLiteral("status"), QStringLiteral("open")},
                                  {QStringLiteral("assigned_user_id"), 2}};
                return QJsonObject{{QStringLiteral("messages"), DEMO_MESSAGES()},
                                   {QStringLiteral("has_more"), true},
                                   {QStringLiteral("typing"), QString()},
                                   {QStringLiteral("conversation"), state},
                                   {QStringLiteral("visitor"), DEMO_VISITOR()}};
            },
            [this, changes = local_changes_](const QJsonObject& reply) {
                apply_messages(reply, true, changes);
            },
            messages_options(opening));
    } else if (conversation_id_ != 0) {
        MobileApiClient* api = &api_;
        const qint64 id = conversation_id_;
        messages_.restart([api, id] { return fetch_messages(api, id, 0); },
                          [this, changes = local_changes_](const QJsonObject& reply) {
                              apply_messages(reply, true, changes);
                          },
                          messages_options(opening));
    } else {
        messages_.forget();
        loading_bar_->set_loading(false);
    }
    load_supporting_data();
    if (isVisible() && conversation_id_ != 0) {
        poll_timer_.start();
    }
}

ServerRequest::Options ChatPage::messages_options(quint64 opening) {
    ServerRequest::Options options;
    options.still_current = [this, opening] { return opening == opening_; };
    options.finished = [this] {
        if (!messages_.busy()) {
            loading_bar_->set_loading(false);
        }
    };
    return options;
}

void ChatPage::poll() {
    if (config_.demo_mode || messages_.busy() || conversation_id_ == 0 || !isVisible()) {
        return;
    }
    MobileApiClient* api = &api_;
    const qint64 id = conversation_id_;
    const qint64 after = last_id_;
    messages_.start([api, id, after] { return fetch_messages(api, id, after); },
                    [this, changes = local_changes_](const QJsonObject& reply) {
                        apply_messages(reply, false, changes);
                    },
                    messages_options(opening_));
}

void ChatPage::apply_messages(const QJsonObject& reply, bool initial, quint64 changes_at_ask) {
    if (initial) {
        model_->clear();
    }
    const QList<QJsonObject> messages = object_entries(reply.value(QLatin1String("messages")));
    model_->append(messages);
    probe_messages_added(timeline_, messages);
    advance_cursors(messages);
    has_more_ = truthy(reply.value(QLatin1String("has_more")));

    const QString typing = safe_plain_text(reply.value(QLatin1String("typing")));
    if (typing_->text() != typing) {
        typing_->setText(typing);
        apply_text_direction(typing_, typing);
    }
    typing_->setVisible(!typing.isEmpty());

    const QJsonObject shown = conversation_;
    const QJsonValue visitor = reply.value(QLatin1String("visitor"));
    if (visitor.isObject()) {
        take_reply_visitor(conversation_, visitor.toObject());
    }
    const QJsonValue state = reply.value(QLatin1String("conversation"));
    if (state.isObject() && changes_at_ask == local_changes_) {
        take_reply_state(conversation_, state.toObject());
        resolve_assignee(conversation_, members_);
    }
    // Most polls bring nothing new about the conversation.
    if (initial || conversation_ != shown) {
        redraw_header();
    }
    if (initial || !messages.isEmpty()) {
        scroll_to_bottom();
    }
}

void ChatPage::advance_cursors(const QList<QJsonObject>& messages) {
    for (const QJsonObject& message : messages) {
        const qint64 id = message_id(message);
        if (id == 0) {
            continue;
        }
        last_id_ = std::max(last_id_, id);
        first_id_ = first_id_ == 0 ? id : std::min(first_id_, id);
    }
}

void ChatPage::scrolled(int value) {
    if (value <= HISTORY_THRESHOLD) {
        load_history();
    }
}

void ChatPage::load_history() {
    if (!has_more_ || messages_.busy() || conversation_id_ == 0) {
        return;
    }
    if (config_.demo_mode) {
        has_more_ = false;
        return;
    }
    MobileApiClient* api = &api_;
    const qint64 id = conversation_id_;
    const qint64 before = first_id_;
    // A history reply that is not an object is dropped without a word, so
    // scrolling to the top again asks again.
    messages_.start(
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

void ChatPage::apply_history(const QJsonObject& reply) {
    const QList<QJsonObject> messages = object_entries(reply.value(QLatin1String("messages")));
    model_->prepend(messages);
    for (const QJsonObject& message : messages) {
        const qint64 id = message_id(message);
        if (id != 0) {
            first_id_ = first_id_ == 0 ? id : std::min(first_id_, id);
        }
    }
    has_more_ = truthy(reply.value(QLatin1String("has_more")));
}

// Supporting data

void ChatPage::load_supporting_data() {
    if (config_.demo_mode) {
        members_ = demo_list(DEMO_MEMBERS());
        members_loaded_once_ = true;
        canned_ = demo_list(DEMO_CANNED());
        Q_EMIT members_changed();
        return;
    }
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

void ChatPage::load_members() {
    if (config_.demo_mode) {
        load_supporting_data();
        return;
    }
    MobileApiClient* api = &api_;
    members_request_.restart([api] { return api->members(); },
                             [this](const QJsonObject& reply) { apply_members(reply); });
}

void ChatPage::apply_members(const QJsonObject& reply) {
    members_loaded_once_ = true;
    members_ = member_entries(reply);
    resolve_assignee(conversation_, members_);
    if (conversation_id_ != 0) {
        redraw_header();
    }
    Q_EMIT members_changed();
}

// Sending

void ChatPage::send(const QString& text, const QString& message_type) {
    if (send_.busy() || conversation_id_ == 0) {
        return;
    }
    composer_->set_busy(true);
    const quint64 opening = opening_;
    ServerRequest::Options options{.finished = [this] { composer_->set_busy(false); }};
    auto on_sent = [this, opening, changes = local_changes_](const SendOutcome& outcome) {
        sent(outcome, opening, changes);
    };
    if (config_.demo_mode) {
        raise_last_id(last_id_ + 1);
        QString author = state_.user().name;
        if (author.isEmpty()) {
            author = text_or(DEMO_LOGIN_PAYLOAD()
                                 .value(QLatin1String("user"))
                                 .toObject()
                                 .value(QLatin1String("name")));
        }
        const QJsonObject message{{QStringLiteral("id"), last_id_},
                                  {QStringLiteral("sender"), message_type == QLatin1String("note")
                                                                 ? QStringLiteral("note")
                                                                 : QStringLiteral("operator")},
                                  {QStringLiteral("body"), text},
                                  {QStringLiteral("is_bot"), 0},
                                  {QStringLiteral("operator_name"), author},
                                  {QStringLiteral("time_label"), NOW},
                                  {QStringLiteral("created_at"), QString()}};
        send_.start_demo(
            DEMO_DELAY_MS,
            [message] {
                SendOutcome outcome;
                outcome.reply = QJsonObject{{QStringLiteral("message"), message}};
                return outcome;
            },
            on_sent, options);
        return;
    }
    MobileApiClient* api = &api_;
    const qint64 id = conversation_id_;
    const qint64 known = last_id_;
    send_.start([api, id, text, message_type,
                 known] { return send_message(api, id, text, message_type, known); },
                on_sent, options);
}

// A send that got no answer may still have been stored, so the messages
// newer than the newest one known when it began are asked for at once.
// If they hold it, the send counts as done; otherwise (or when that poll
// fails too) its own failure stands, unless the poll found the session over.
ChatPage::SendOutcome ChatPage::send_message(MobileApiClient* api, qint64 conversation_id,
                                             const QString& text, const QString& message_type,
                                             qint64 known_id) {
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

void ChatPage::sent(const SendOutcome& outcome, quint64 opening, quint64 changes_at_send) {
    if (outcome.newer && still_open(opening)) {
        apply_messages(*outcome.newer, false, changes_at_send);
    }
    if (outcome.failure) {
        route_failure(route(), outcome.failure);
        return;
    }
    if (outcome.stored_id != 0) {
        diag(QStringLiteral("Chat"), "send had no answer but is stored as message",
             outcome.stored_id);
    }
    // The text went out: the field is emptied even when another
    // conversation has been opened meanwhile.
    composer_->set_busy(false);
    composer_->clear_after_send();
    if (!still_open(opening)) {
        return;
    }
    const QJsonValue message = outcome.reply.value(QLatin1String("message"));
    if (message.isObject()) {
        append_message(message.toObject());
        raise_last_id(message_id(message.toObject()));
    }
    conversation_.insert(QStringLiteral("status"), QStringLiteral("open"));
    redraw_header();
    scroll_to_bottom();
}

// Operations for the page's other parts

bool ChatPage::append_message(const QJsonObject& message) {
    return model_->append(message);
}

void ChatPage::raise_last_id(qint64 id) {
    last_id_ = std::max(last_id_, id);
}

void ChatPage::scroll_to_bottom() {
    timeline_->scroll_to_bottom();
}

void ChatPage::redraw_header() {
    header_->redraw(conversation_, conversation_id_);
}

void ChatPage::update_conversation(const QJsonObject& changes) {
    ++local_changes_;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        conversation_.insert(it.key(), it.value());
    }
    redraw_header();
}

void ChatPage::show_failure(const QString& text) {
    show_message_box(this, QMessageBox::Warning, BOX_TITLE, text);
}

// Visibility

void ChatPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (conversation_id_ != 0) {
        poll_timer_.start();
    }
}

void ChatPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    poll_timer_.stop();
}
