#pragma once

// The canned replies that match what the operator typed after "/": by
// shortcode or by text, ignoring case, in the order the server gave them.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>

class CannedReplyModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SHORTCODE_ROLE = Qt::UserRole + 1, MESSAGE_ROLE };

    explicit CannedReplyModel(QObject* parent = nullptr);

    // Records with `shortcode` and `message`; those without a message are left out.
    void set_replies(const QList<QJsonObject>& records);
    // An empty query matches every reply.
    void set_query(const QString& query);
    const QString& query() const { return query_; }
    // The plain text that goes into the composer.
    QString message(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: "shortcode  message" on one line, shown as plain text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Reply {
        QString shortcode;
        QString message;
        QString folded; // both, case-folded, for matching
    };
    void refilter();
    void filter();

    QList<Reply> replies_;
    QList<int> shown_;
    QString query_;
};
