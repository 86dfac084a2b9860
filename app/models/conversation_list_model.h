#pragma once

// The inbox's rows: the conversation records of the last reply, in the
// server's order. A new reply is compared with them by conversation id, so
// a poll that changes nothing signals nothing, a changed record repaints
// only its row, and rows that stay keep their place in the view (its
// scroll position, hover and keyboard focus) whatever moved around them.
// While the next page comes, one more row stands below them: the loading
// row, which holds no record.

#include <QAbstractListModel>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What one inbox row shows of a conversation record, worded as the row
// shows it: read once, when the record arrives or changes, so painting a
// row reads nothing of the JSON.
struct ConversationRowContent {
    QString channel;     // the channel badge's key
    QString avatar_name; // decides the avatar's initials and colour
    QString avatar_url;  // absolute picture address, or empty
    bool online = false;
    QString title;
    QString phone;
    QString preview;
    QString bot_text;
    bool bot_soft_blue = false; // else the amber badge
    QString assignee;           // with its caption
    QString inbox;              // with its caption
    QString priority_text;      // empty for none
    QString priority_colour;
    bool priority_dot = false;
    QString time;
    qint64 unread = 0;
    QString reference;
    // The operator has an unsent text for it (not in the record).
    bool draft = false;

    bool operator==(const ConversationRowContent&) const = default;
};

class ConversationDrafts;

class ConversationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The record as the reply had it, with `server_now` added when the reply had `now`.
        RecordRole = Qt::UserRole + 1,
    };

    // The wording of the rows, which belongs to the page that shows them.
    struct Presenter {
        // A record as its row, with the reply's `now` (empty when it had none).
        std::function<ConversationRowContent(const QJsonObject& record, const QString& server_now)>
            read;
        // Every text of a row in reading order, for assistive technology.
        std::function<QString(const ConversationRowContent& row)> accessible_text;
    };

    explicit ConversationListModel(Presenter presenter, QObject* parent = nullptr);

    // The conversations, and the loading row when it is shown.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int conversation_count() const { return int(rows_.size()); }
    bool is_loading_row(int row) const { return loading_more_ && row == rows_.size(); }
    // Shows or hides the loading row below the conversations.
    void set_loading_more(bool on);

    QJsonObject record(int row) const;
    // The record of the first row of that conversation (as `record` gives
    // it); empty when none is listed.
    QJsonObject record_of(qint64 conversation_id) const;
    const ConversationRowContent& content(int row) const { return rows_.at(row).content; }

    // Takes the reply's list (entries that are not objects are skipped) and
    // its `now` (empty when it had none). Returns the picture addresses that
    // rows ask for now and did not before.
    QStringList apply(const QJsonArray& records, const QString& server_now);

    // Rows showing this picture are repainted.
    void picture_ready(const QString& address);

    // Rows of conversations with a draft in `drafts` say so, and follow it.
    void set_drafts(const ConversationDrafts* drafts);

private:
    struct Row {
        QString key;
        QJsonObject record;
        ConversationRowContent content;
    };

    std::optional<QDate> server_date() const;
    // The label calendar changed: every row's time is written anew.
    void reread_times();
    ConversationRowContent read_row(const QJsonObject& record) const;
    void draft_changed(qint64 conversation_id);

    const Presenter presenter_;
    QList<Row> rows_;
    QString server_now_;
    bool loading_more_ = false;
    QPointer<const ConversationDrafts> drafts_;
};
