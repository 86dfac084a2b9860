/*
 * Holds a conversation's message records in a flat Qt list model and filters out ids it already
 * has. Both append and prepend go through insert_at, which asks fresh for the records worth adding
 * and then updates records_, ids_ and shown_ between the begin and end signals. Rows in records_
 * and ids_ run in parallel, while shown_ holds just the non-zero ids for quick lookup. Text for
 * display, copying and assistive technology is worked out from the record each time data is asked
 * for it.
 */
#include "app/models/message_model.h"

#include "app/models/message_record.h"
#include "app/readers/json_values.h"

#include <algorithm>

namespace {

const QString VISITOR = QStringLiteral("بازدیدکننده");
const QString OPERATOR = QStringLiteral("اپراتور");
const QString BOT = QStringLiteral("پاسخ ربات");
const QString NOTE = QStringLiteral("یادداشت داخلی");
const QString EVENT = QStringLiteral("رویداد");
const QString FILE_PREFIX = QStringLiteral("پیوست: ");

QString sender_word(const QJsonObject& message) {
    switch (sender_kind(message)) {
    case SenderKind::System:
        return EVENT;
    case SenderKind::Note:
        return NOTE;
    case SenderKind::Operator:
        return is_bot_reply(message) ? BOT : OPERATOR;
    case SenderKind::Visitor:
        return VISITOR;
    }
    // C++ lets an enum hold a value outside its enumerators, so the function still needs a result
    // after the switch.
    return VISITOR;
}

} // namespace

QString message_accessible_text(const QJsonObject& message) {
    QStringList parts{sender_word(message)};
    const QString time = message_time_text(message);
    if (!time.isEmpty()) {
        parts << time;
    }
    const QString body = message_body(message);
    if (!body.isEmpty()) {
        parts << body;
    }
    if (has_attachment(message)) {
        parts << FILE_PREFIX + attachment_name(message);
    }
    return parts.join(QStringLiteral("، "));
}

MessageModel::MessageModel(QObject* parent)
    : QAbstractListModel(parent) {}

int MessageModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(records_.size());
}

QVariant MessageModel::data(const QModelIndex& index, int role) const {
    // record() and id() index their vectors without a bounds check, so a stale or foreign row has
    // to be stopped here.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const QJsonObject& message = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return message_copy_text(message);
    case Qt::AccessibleTextRole:
        return message_accessible_text(message);
    case Qt::ToolTipRole: {
        const QString created = text_or(message.value(QLatin1String("created_at")));
        return created.isEmpty() ? QVariant() : QVariant(created);
    }
    case RecordRole:
        return message;
    case IdRole:
        return id(index.row());
    default:
        return {};
    }
}

void MessageModel::clear() {
    // Returning early spares attached views a needless reset; ids_ and shown_ are filled together
    // with records_, so they are empty too.
    if (records_.empty()) {
        return;
    }
    beginResetModel();
    records_.clear();
    ids_.clear();
    shown_.clear();
    endResetModel();
}

QList<QJsonObject> MessageModel::fresh(const QList<QJsonObject>& records, Keep keep) const {
    QList<QJsonObject> out;
    QSet<qint64> seen;
    auto take = [&](const QJsonObject& r) {
        const qint64 i = message_id(r);
        // Id 0 skips both sets, so unnumbered records always pass. A numbered record is dropped
        // when the model holds its id already, which leaves the held copy as it was.
        if (i != 0 && (shown_.contains(i) || seen.contains(i))) {
            return;
        }
        if (i != 0) {
            seen.insert(i);
        }
        out << r;
    };
    if (keep == Keep::First) {
        std::for_each(records.begin(), records.end(), take);
    } else {
        // Walking backwards makes the later copy the first one met. For ids 5, 7, 5 the walk takes
        // the last 5, then 7, and skips the first 5; reversing then gives 7, 5.
        std::for_each(records.rbegin(), records.rend(), take);
        std::reverse(out.begin(), out.end());
    }
    return out;
}

int MessageModel::insert_at(int row, const QList<QJsonObject>& records, Keep keep) {
    const QList<QJsonObject> added = fresh(records, keep);
    if (added.isEmpty()) {
        return 0;
    }
    // Qt wants the last row inclusive: three records at row 0 are announced as 0 to 2. An empty
    // batch would give a last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), row, row + int(added.size()) - 1);
    std::vector<qint64> added_ids;
    added_ids.reserve(size_t(added.size()));
    for (const QJsonObject& r : added) {
        const qint64 i = message_id(r);
        added_ids.push_back(i);
        if (i != 0) {
            shown_.insert(i);
        }
    }
    // The same offset is used for both vectors, so that row n of ids_ stays the id of row n of
    // records_.
    records_.insert(records_.begin() + row, added.begin(), added.end());
    ids_.insert(ids_.begin() + row, added_ids.begin(), added_ids.end());
    endInsertRows();
    return int(added.size());
}

int MessageModel::append(const QList<QJsonObject>& records) {
    return insert_at(rowCount(), records, Keep::First);
}

bool MessageModel::append(const QJsonObject& record) {
    // The result is false when the record's id is already held.
    return append(QList<QJsonObject>{record}) == 1;
}

int MessageModel::prepend(const QList<QJsonObject>& records) {
    // History is walked from its newest record down, so of an id given
    // twice the later copy is the one kept.
    return insert_at(0, records, Keep::Last);
}
