#pragma once

// The conversation the operator has open: one object that the chat page,
// its parts and the ticket page bind to. It keeps the record as replies and
// actions leave it, the messages shown and the cursors around them, the
// team's members and the canned replies, and it makes every request for the
// conversation. A result lands only in the opening it was asked for, and a
// poll asked before a local change cannot put the old state back. Failures
// take one route: authentication failures end the session through
// `auth_failed`; others go to `failed`, or to the view that waits on the
// request.

#include "app/config.h"
#include "app/conversation/conversation_drafts.h"
#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

class MessageModel;
class MobileApiClient;

class OpenConversation : public QObject {
    Q_OBJECT
public:
    explicit OpenConversation(MobileApiClient& api, QObject* parent = nullptr);
    ~OpenConversation() override;

    const AppConfig& config() const { return config_; }

    // Opening

    // A copy of `record` becomes the open conversation: the cursors and the
    // messages start over, the first messages and the team's members and
    // canned replies are asked for. A record whose id cannot be read opens
    // nothing: false, and the conversation open before stays open.
    bool open(const QJsonObject& record);
    const QJsonObject& record() const { return record_; }
    // The record's `id`; 0 when none is open.
    qint64 id() const { return id_; }
    // Which opening a request started in; results check still_open.
    quint64 opening() const { return opening_; }
    bool still_open(quint64 opening) const { return opening == opening_; }
    // Takes `changes` into the record (what an action did); a poll asked
    // before them cannot undo them.
    void update(const QJsonObject& changes);
    // The visitor record the customer profile shows for this conversation.
    QJsonObject profile_visitor() const;

    // Timeline

    MessageModel& messages() const { return *messages_; }
    // Highest and lowest message id seen: the cursors of polls and history.
    qint64 last_id() const { return last_id_; }
    qint64 first_id() const { return first_id_; }
    // The server said older messages exist.
    bool has_more() const { return has_more_; }
    bool loading_messages() const { return messages_request_.busy(); }
    const QString& typing() const { return typing_; }
    // The row of the first message that was unread when the conversation was
    // opened (the record's `unread` count of visitor messages, counted back
    // from the newest of the first load); -1 when none was.
    int unread_from() const { return unread_from_; }
    // Messages newer than the last one, when one is open and no messages
    // request runs.
    void poll();
    // Older messages can be asked for: the server said there are some (a
    // demo session holds none).
    bool can_load_history() const;
    // Messages older than the first one, when they can be asked for and no
    // messages request runs.
    void load_history();

    // Drafts

    ConversationDrafts& drafts() const { return *drafts_; }
    // The open conversation's unsent text and mode.
    Draft draft() const { return drafts_->draft(id_); }
    void keep_draft(const Draft& draft) { drafts_->set(id_, draft); }

    // Sending

    bool sending() const { return send_request_.busy(); }
    // The operator's text as a reply or a note; false (nothing sent) while a
    // send runs or none is open. The conversation's draft goes once it is sent. A send that got no
    // answer counts as sent when the messages asked for right after it show it stored.
    bool send(const QString& text, const QString& message_type);
    // A file for the open conversation, or a converted voice recording with
    // its `duration`, shown unless the server gives one. One of each kind at
    // a time: false (nothing sent) while one is on its way or none is open. `finished` runs
    // when it has ended.
    bool upload(const QString& path, const std::optional<QString>& duration,
                std::function<void()> finished);

    // Requests that a view waits on with a request of its own (a button held
    // while it runs, a panel's texts): `request` holds the waiting and the
    // view's failure route; the conversation says what is asked and what the
    // reply does to it. Each change returns whether a request went out (none
    // while `request` runs or without an open conversation).

    // The fields a change's reply gives the record.
    using Reading = std::function<QJsonObject(const QJsonObject& reply)>;
    // Reopens for "open", closes otherwise.
    bool change_status(ServerRequest& request, const QString& status, Reading read,
                       std::function<void()> finished = {});
    bool assign(ServerRequest& request, qint64 user_id, Reading read,
                std::function<void()> finished = {});
    bool change_priority(ServerRequest& request, const QString& priority,
                         std::function<void()> finished = {});
    // The team for the ticket page's menu, in that page's reading of the
    // reply; false while `request` runs.
    bool load_ticket_members(ServerRequest& request,
                             std::function<void(const QList<QJsonObject>&)> taken);
    // The AI's summary or suggested reply for the open conversation: the
    // reply, or an undefined value when the server answered with something
    // other than an object. Dropped once another conversation is open (the
    // same one opened again still takes it).
    void ask_summary(ServerRequest& request, std::function<void(const QJsonValue&)> answered);
    void ask_suggestion(ServerRequest& request, std::function<void(const QJsonValue&)> answered);
    // The route of such a request: authentication failures to
    // `auth_failed`, others printed under `tag` and handed to `failed`.
    FailureRoute route(const QString& tag, std::function<void(const QString&)> failed);
    // The route of the conversation's own requests: others to the `failed`
    // signal.
    const FailureRoute& route() const { return route_; }

    // The team

    // The signed-in operator, whom "assign to me" names; 0 while none is.
    void set_operator(qint64 user_id, const QString& name);
    qint64 operator_id() const { return operator_id_; }
    const QString& operator_name() const { return operator_name_; }
    // Members for assignment and the assignee's name, asked for at every
    // opening.
    const QList<QJsonObject>& members() const { return members_; }
    bool members_loaded_once() const { return members_loaded_once_; }
    void load_members();
    // Starts as the built-in list; a server's non-empty list replaces it.
    const QList<QJsonObject>& canned() const { return canned_; }

Q_SIGNALS:
    // A conversation was opened: the record is new and the messages empty.
    void opened();
    // The record changed.
    void changed();
    // A members reply has been taken.
    void members_changed();
    void typing_changed(const QString& text);
    // The first load of an opening runs, or has ended.
    void loading_changed(bool loading);
    // The messages of a messages reply, as they went into the timeline.
    void messages_arrived(const QList<QJsonObject>& messages);
    // An opening's first messages are in the timeline.
    void first_loaded();
    // The operator's own message (a send or an upload) is in the timeline and
    // belongs in view; others arrive wherever the operator reads.
    void latest_added();
    void sending_changed(bool sending);
    // The operator's text went out to that conversation (also when another
    // one has been opened meanwhile).
    void sent(qint64 conversation_id);
    void auth_failed(const QString& message);
    // A failure of one of the conversation's own requests, in the words to
    // show.
    void failed(const QString& text);

private:
    // What a send brought back: the send's reply, or for a send that got no
    // answer, the conversation's newer messages asked for right after it.
    // `failure` is set unless the send went through or those messages show
    // it stored (as `stored_id`).
    struct SendOutcome {
        QJsonObject reply;
        std::optional<QJsonObject> newer;
        std::exception_ptr failure;
        qint64 stored_id = 0;
    };
    // On a pool thread.
    static SendOutcome send_message(MobileApiClient* api, qint64 conversation_id,
                                    const QString& text, const QString& message_type,
                                    qint64 known_id);
    void sent_outcome(const SendOutcome& outcome, qint64 conversation_id, quint64 opening,
                      quint64 changes_at_send);

    ServerRequest::Options messages_options(quint64 opening);
    // `changes_at_ask` is `local_changes_` when the reply was asked for.
    void apply_messages(const QJsonObject& reply, bool initial, quint64 changes_at_ask);
    void apply_history(const QJsonObject& reply);
    void advance_cursors(const QList<QJsonObject>& messages);
    void find_unread();
    void raise_last_id(qint64 id);
    void set_typing(const QString& text);
    void load_supporting_data();
    void apply_members(const QJsonObject& reply);
    // `path`: the uploaded file, kept in the message as `local_file`.
    void uploaded(const QJsonObject& reply, const std::optional<QString>& duration,
                  const QString& path);
    // A send's or an upload's message: into the timeline (once), the last
    // id raised, in view.
    void take_message(const QJsonObject& message);
    template <typename Call>
    bool run_change(ServerRequest& request, Call call, Reading read,
                    std::function<void()> finished);
    template <typename Call>
    void ask_assistant(ServerRequest& request, Call call,
                       std::function<void(const QJsonValue&)> answered);

    MobileApiClient& api_;
    const AppConfig& config_;
    FailureRoute route_;

    QJsonObject record_;
    qint64 id_ = 0;
    quint64 opening_ = 0;
    qint64 last_id_ = 0;
    qint64 first_id_ = 0;
    bool has_more_ = false;
    // Counts the changes actions made to the record, so a poll asked before
    // one cannot put the old state back.
    quint64 local_changes_ = 0;
    QString typing_;
    int unread_from_ = -1;
    // The record's `unread` as the opening had it.
    qint64 unread_at_open_ = 0;
    QList<QJsonObject> members_;
    qint64 operator_id_ = 0;
    QString operator_name_;
    bool members_loaded_once_ = false;
    QList<QJsonObject> canned_;
    MessageModel* messages_ = nullptr;
    ConversationDrafts* drafts_ = nullptr;

    ServerRequest messages_request_;
    ServerRequest send_request_;
    ServerRequest members_request_;
    ServerRequest canned_request_;
    // Files and voice messages may be on their way at the same time (a
    // recording stopped while a file is uploading).
    ServerRequest file_request_;
    ServerRequest voice_request_;
};
