#pragma once

// The messages of the open conversation, oldest first, as the timeline shows
// them. Records are kept exactly as they came; a record whose id is already
// held is not added again, while id 0 (a record the server did not number)
// is added every time.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <vector>

class MessageModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        RecordRole = Qt::UserRole + 1, // the record, a QJsonObject
        IdRole,                        // its id by the safe integer rule
    };

    explicit MessageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: the text a copy gives; AccessibleTextRole: who wrote it,
    // when, and what; ToolTipRole: the full time when the server gave one.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QJsonObject& record(int row) const { return records_[size_t(row)]; }
    qint64 id(int row) const { return ids_[size_t(row)]; }
    bool contains_id(qint64 id) const { return id != 0 && shown_.contains(id); }
    const QSet<qint64>& message_ids() const { return shown_; }

    void clear();
    // Appends in order those not yet held; returns how many were added.
    int append(const QList<QJsonObject>& records);
    bool append(const QJsonObject& record);
    // Puts an older block above the first row, keeping its order; of an id
    // the block holds twice, the later copy stays. Returns how many were
    // added.
    int prepend(const QList<QJsonObject>& records);

private:
    // Which copy of an id given twice in one batch is kept.
    enum class Keep { First, Last };
    // Those of `records` not held yet, each id once, in their order.
    QList<QJsonObject> fresh(const QList<QJsonObject>& records, Keep keep) const;
    int insert_at(int row, const QList<QJsonObject>& records, Keep keep);

    std::vector<QJsonObject> records_;
    std::vector<qint64> ids_;
    QSet<qint64> shown_;
};

// Spoken form of a message for assistive technology.
QString message_accessible_text(const QJsonObject& message);
