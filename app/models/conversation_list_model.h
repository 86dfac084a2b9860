#pragma once

// The inbox's rows: the conversation records of the last reply, in the
// server's order. A new reply is compared with them by conversation id, so
// a poll that changes nothing signals nothing, a changed record repaints
// only its row, and rows that stay keep their place in the view (its
// scroll position, hover and keyboard focus) whatever moved around them.

#include "app/config.h"
#include "app/models/conversation_row_content.h"

#include <QAbstractListModel>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ConversationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The record as the reply had it, with `server_now` added when the reply had `now`.
        RecordRole = Qt::UserRole + 1,
    };

    explicit ConversationListModel(const AppConfig& config = CONFIG, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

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

private:
    struct Row {
        QString key;
        QJsonObject record;
        ConversationRowContent content;
    };

    std::optional<QDate> server_date() const;

    const AppConfig& config_;
    QList<Row> rows_;
    QString server_now_;
};
