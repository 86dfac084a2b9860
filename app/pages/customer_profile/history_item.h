#pragma once

// One past conversation on the customer profile: channel, reference,
// subject and status, a preview and the assignee, and an unread count or a
// check mark at the end. The last row of the list has no bottom border.

#include <QFrame>
#include <QJsonObject>

class HistoryItem : public QFrame {
    Q_OBJECT
public:
    explicit HistoryItem(const QJsonObject& record, bool last = false, QWidget* parent = nullptr);

    // "Payment issue" → its Persian title; other subjects as they are.
    static QString subject_title(const QString& subject);
};
