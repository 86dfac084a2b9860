/*
 * Keeps the contact records as JSON objects and turns each new list into the smallest row signals
 * it can: removals, insertions, moves and changes. ContactFilter sits on top as a proxy and reads
 * the whole record through RecordRole, so the model needs no role for each field. Both the row
 * matching and the search text work on values read from the record on the spot; the filter stores
 * only its query and channel.
 */
#include "app/pages/contacts/contact_list_model.h"

#include "app/pages/contacts/contact_row.h"
#include "app/readers/json_values.h"
#include "app/utils/plain_text.h"

#include <QJsonArray>

namespace {
// A contact without a key is known by its place: the third one in a list becomes "#2". Such a row
// matches whatever keyless contact stands third in the next list.
QString key_of(const QJsonObject& contact, int position) {
    const QString key = value_text(contact.value(QStringLiteral("key")));
    return key.isEmpty() ? QStringLiteral("#") + QString::number(position) : key;
}
} // namespace

int ContactListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const QJsonObject& row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return value_text(row.value(QStringLiteral("name")));
    case Qt::AccessibleTextRole: {
        // What the row shows, in its order: a nameless contact reads as the row names it.
        QStringList parts{plain_text_content(ContactRow::shown_name(row))};
        for (const char* key : {"phone", "preview", "time"}) {
            const QString part = plain_text_content(row.value(QLatin1String(key)));
            if (!part.isEmpty()) {
                parts << part;
            }
        }
        return parts.join(QStringLiteral("، "));
    }
    case RecordRole:
        return row;
    default:
        return {};
    }
}

// After the removals the walk runs downwards, and rows above `i` already match the new list. Held
// a, b, c and wanted c, a, d: b is removed, c moves from 1 to 0, a is already at 1, and d is
// inserted at 2. `held` must follow each change to `rows_`, or the positions found in it would
// point at the wrong rows.
void ContactListModel::set_contacts(const QList<QJsonObject>& contacts) {
    QStringList wanted;
    for (int i = 0; i < contacts.size(); ++i) {
        wanted << key_of(contacts.at(i), i);
    }
    // The rows' keys as they were, moved along with the rows: a row without
    // a key keeps the key of its old position while others come and go.
    QStringList held;
    for (int i = 0; i < rows_.size(); ++i) {
        held << key_of(rows_.at(i), i);
    }
    // Rows that went away, from the bottom so the indexes stay valid.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(held.at(i))) {
            beginRemoveRows(QModelIndex(), i, i);
            rows_.removeAt(i);
            held.removeAt(i);
            endRemoveRows();
        }
    }
    for (int i = 0; i < contacts.size(); ++i) {
        // The search starts at `i`, so rows already placed are not taken again; a key that occurs
        // twice in the new list needs a second row of its own.
        const int found = int(held.indexOf(wanted.at(i), i));
        if (found < 0) {
            beginInsertRows(QModelIndex(), i, i);
            rows_.insert(i, contacts.at(i));
            held.insert(i, wanted.at(i));
            endInsertRows();
            continue;
        }
        if (found != i) {
            // `found` is greater than `i` here, so the row moves upwards and `i` is also its final
            // position, as beginMoveRows expects.
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
            rows_.move(found, i);
            held.move(found, i);
            endMoveRows();
        }
        if (rows_.at(i) != contacts.at(i)) {
            rows_[i] = contacts.at(i);
            const QModelIndex changed = index(i);
            Q_EMIT dataChanged(changed, changed);
        }
    }
    // A key held more often than the new list has it leaves rows below.
    if (rows_.size() > contacts.size()) {
        beginRemoveRows(QModelIndex(), int(contacts.size()), int(rows_.size()) - 1);
        rows_.resize(contacts.size());
        endRemoveRows();
    }
}

// The parts are joined by spaces into one string, so a query may run across them: "sara 09" finds
// the name Sara followed by the phone 0912.
QString ContactFilter::search_text(const QJsonObject& contact) {
    QStringList tags;
    for (const QJsonValue& tag : contact.value(QStringLiteral("tags")).toArray()) {
        tags << value_text(tag);
    }
    return QStringList{value_text(contact.value(QStringLiteral("name"))),
                       value_text(contact.value(QStringLiteral("phone"))),
                       value_text(contact.value(QStringLiteral("preview"))),
                       tags.join(QLatin1Char(' '))}
        .join(QLatin1Char(' '))
        .toLower();
}

void ContactFilter::set_query(const QString& query) {
    const QString normalised = query.trimmed().toLower();
    // Compared after trimming and lower-casing, so typing a trailing space does not filter the
    // rows again.
    if (normalised == query_) {
        return;
    }
    query_ = normalised;
    invalidateFilter();
}

void ContactFilter::set_channel(const QString& channel) {
    if (channel == channel_) {
        return;
    }
    channel_ = channel;
    invalidateFilter();
}

bool ContactFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    const QJsonObject contact = sourceModel()
                                    ->index(source_row, 0, source_parent)
                                    .data(ContactListModel::RecordRole)
                                    .toJsonObject();
    if (channel_ != QLatin1String("all") &&
        value_text(contact.value(QStringLiteral("channel"))) != channel_) {
        return false;
    }
    return query_.isEmpty() || search_text(contact).contains(query_);
}
