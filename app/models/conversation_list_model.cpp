/*
 * Merges each reply into the rows already shown: apply() keys the records, removes rows that went,
 * appends rows that came, takes the reply's order and then compares the records, signalling each
 * step to the views. Rows cache the content the presenter read, so a change of calendar or drafts
 * has to refresh them separately. Reading a row uses server_now_, which therefore has to be
 * current before any row is read. The loading row is only a flag and one extra in the row count,
 * so code that indexes rows_ must rule it out first.
 */
#include "app/models/conversation_list_model.h"

#include "app/conversation/conversation_drafts.h"
#include "app/readers/json_values.h"
#include "app/utils/time_labels.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

ConversationListModel::ConversationListModel(Presenter presenter, QObject* parent)
    : QAbstractListModel(parent)
    , presenter_(std::move(presenter)) {
    connect(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed, this,
            &ConversationListModel::reread_times);
}

void ConversationListModel::reread_times() {
    if (rows_.isEmpty()) {
        return;
    }
    for (Row& row : rows_) {
        row.content = read_row(row.record);
    }
    // The range ends at the last conversation, leaving out the loading row. Without the early
    // return an empty list would ask for row -1.
    Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
}

int ConversationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size()) + (loading_more_ ? 1 : 0);
}

void ConversationListModel::set_loading_more(bool on) {
    if (on == loading_more_) {
        return;
    }
    // With 20 conversations the loading row is row 20. The flag flips between the begin and end
    // calls because rowCount() depends on it and views expect the old count until then.
    const int row = int(rows_.size());
    if (on) {
        beginInsertRows(QModelIndex(), row, row);
        loading_more_ = true;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), row, row);
        loading_more_ = false;
        endRemoveRows();
    }
}

QVariant ConversationListModel::data(const QModelIndex& index, int role) const {
    // The loading row has a valid index at rows_.size(), so it needs this bound to come back
    // empty.
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const ConversationRowContent& row = rows_.at(index.row()).content;
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return presenter_.accessible_text(row);
    case RecordRole:
        return record(index.row());
    default:
        return {};
    }
}

QJsonObject ConversationListModel::record(int row) const {
    // The time goes into a copy. Stored in the row itself, it would make apply() see a changed
    // record at the next reply.
    QJsonObject result = rows_.at(row).record;
    if (!server_now_.isEmpty()) {
        result.insert(QStringLiteral("server_now"), server_now_);
    }
    return result;
}

QJsonObject ConversationListModel::record_of(qint64 conversation_id) const {
    for (int row = 0; row < rows_.size(); ++row) {
        // Id 0 finds nothing, even when a row's own id reads as 0.
        if (conversation_id != 0 &&
            safe_int(rows_.at(row).record.value(QStringLiteral("id"))) == conversation_id) {
            return record(row);
        }
    }
    return {};
}

ConversationRowContent ConversationListModel::read_row(const QJsonObject& record) const {
    ConversationRowContent content = presenter_.read(record, server_now_);
    // The presenter sees only the record, so the draft flag is added here, where newly read rows
    // pass through.
    content.draft = drafts_ && drafts_->has(safe_int(record.value(QStringLiteral("id"))));
    return content;
}

void ConversationListModel::set_drafts(const ConversationDrafts* drafts) {
    if (drafts_) {
        // Without this the former drafts object could still change rows through its signal.
        disconnect(drafts_, nullptr, this, nullptr);
    }
    drafts_ = drafts;
    if (drafts_) {
        connect(drafts_, &ConversationDrafts::changed, this, &ConversationListModel::draft_changed);
    }
    // Runs for a null `drafts` too, which clears the flags already set.
    for (int i = 0; i < rows_.size(); ++i) {
        draft_changed(safe_int(rows_.at(i).record.value(QStringLiteral("id"))));
    }
}

void ConversationListModel::draft_changed(qint64 conversation_id) {
    const bool draft = drafts_ && drafts_->has(conversation_id);
    for (int i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // Goes on after a match, since one conversation id can stand in several rows. Rows whose
        // flag is already right signal nothing.
        if (row.content.draft != draft &&
            safe_int(row.record.value(QStringLiteral("id"))) == conversation_id) {
            row.content.draft = draft;
            const QModelIndex at = index(i);
            Q_EMIT dataChanged(at, at);
        }
    }
}

std::optional<QDate> ConversationListModel::server_date() const {
    const std::optional<QDateTime> now = parse_server_datetime(
        server_now_.isEmpty() ? std::nullopt : std::optional<QString>(server_now_));
    return now ? std::optional<QDate>(now->date()) : std::nullopt;
}

QStringList ConversationListModel::apply(const QJsonArray& records, const QString& server_now) {
    // Keys are conversation ids; an id seen twice in one reply (or none at
    // all) still gives each row a key of its own.
    QList<Row> incoming;
    incoming.reserve(records.size());
    QHash<QString, int> seen;
    for (const QJsonValue& value : records) {
        if (!value.isObject()) {
            continue;
        }
        QJsonObject record = value.toObject();
        const QString id = value_text(record.value(QStringLiteral("id")));
        const int repeat = seen[id]++;
        // The first record with id 7 gets the key "7", the second "7", U+001F and "1". The bare id
        // on the first lets it match its row from the previous reply.
        QString key = repeat == 0 ? id : id + QChar(0x1F) + QString::number(repeat);
        // The content stays empty for now: rows that are kept reuse what they have, and only new
        // ones need a full read.
        incoming.append(Row{std::move(key), std::move(record), {}});
    }
    QHash<QString, int> target;
    target.reserve(incoming.size());
    for (int i = 0; i < incoming.size(); ++i) {
        target.insert(incoming.at(i).key, i);
    }

    // Time labels follow the server's date, which moves about once a day
    // although `now` differs in every reply.
    const std::optional<QDate> previous_date = server_date();
    // The old date must be taken before this line, because server_date() reads server_now_. A step
    // from 23:59 to 00:01 counts as a change, one from 10:00 to 10:05 does not.
    server_now_ = server_now;
    const bool times_may_change = previous_date != server_date();

    QStringList wanted;
    auto read = [&](Row& row) {
        row.content = read_row(row.record);
        if (!row.content.avatar_url.isEmpty()) {
            wanted << row.content.avatar_url;
        }
    };

    const bool keeps_any = std::any_of(rows_.cbegin(), rows_.cend(),
                                       [&](const Row& row) { return target.contains(row.key); });
    // With no row in common there is no place in the view to keep, so one reset replaces the steps
    // below. An empty reply to a filled list also ends here.
    if (!keeps_any) {
        if (rows_.isEmpty() && incoming.isEmpty()) {
            return {};
        }
        beginResetModel();
        for (Row& row : incoming) {
            read(row);
        }
        rows_ = std::move(incoming);
        endResetModel();
        wanted.removeDuplicates();
        return wanted;
    }

    // Rows that went, in runs from the bottom.
    for (int last = int(rows_.size()) - 1; last >= 0;) {
        if (target.contains(rows_.at(last).key)) {
            --last;
            continue;
        }
        // With rows A, B, C, D and only A and D kept, last is 2 and first becomes 1, so B and C go
        // in one signal. Going upward leaves the numbers of the rows still to be checked valid.
        int first = last;
        while (first > 0 && !target.contains(rows_.at(first - 1).key)) {
            --first;
        }
        beginRemoveRows(QModelIndex(), first, last);
        rows_.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // Rows that came, at the end until the reply's order is taken below.
    QSet<QString> present;
    for (const Row& row : std::as_const(rows_)) {
        present.insert(row.key);
    }
    QList<int> fresh;
    for (int i = 0; i < incoming.size(); ++i) {
        if (!present.contains(incoming.at(i).key)) {
            fresh << i;
        }
    }
    if (!fresh.isEmpty()) {
        // This is the end of the conversations, so new rows land above the loading row if it is
        // shown.
        const int first = int(rows_.size());
        beginInsertRows(QModelIndex(), first, first + int(fresh.size()) - 1);
        for (int i : std::as_const(fresh)) {
            // A copy, because the comparison at the end still needs the record in `incoming`.
            Row row = incoming.at(i);
            read(row);
            rows_.append(std::move(row));
        }
        endInsertRows();
    }

    // Keys are unique, gone rows are removed and new ones added, so both lists now hold the same
    // keys and equal lengths. That makes it valid to index them side by side here and below.
    bool in_order = true;
    for (int i = 0; i < rows_.size() && in_order; ++i) {
        in_order = rows_.at(i).key == incoming.at(i).key;
    }
    if (!in_order) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<Row> ordered(rows_.size());
        QList<int> moved_to(rows_.size());
        for (int i = 0; i < rows_.size(); ++i) {
            // The new row of old row i: rows A, B, C and a reply C, A, B give 1, 2, 0.
            moved_to[i] = target.value(rows_.at(i).key);
            ordered[moved_to[i]] = std::move(rows_[i]);
        }
        rows_ = std::move(ordered);
        // Views keep persistent indexes for things like selection and focus. Left unmapped, they
        // would stay on the row number and so point at another conversation.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from) {
            // The loading row stays last.
            const int row = index.row();
            to << this->index(row < moved_to.size() ? moved_to.at(row) : row, index.column());
        }
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // Records that changed; rows that just came compare equal here.
    int run_start = -1;
    // Joins neighbouring changed rows into one signal: if rows 3 to 5 changed and row 6 did not,
    // flush(6) reports 3 to 5. `end` is exclusive, and a run_start of -1 means no run is open.
    auto flush = [&](int end) {
        if (run_start >= 0) {
            Q_EMIT dataChanged(index(run_start), index(end - 1));
            run_start = -1;
        }
    };
    for (int i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const QJsonObject& record = incoming.at(i).record;
        bool changed = false;
        if (row.record != record) {
            const ConversationRowContent before = row.content;
            row.record = record;
            row.content = read_row(row.record);
            // Only an address new to this row is asked for; one it already had was returned
            // earlier.
            if (row.content.avatar_url != before.avatar_url && !row.content.avatar_url.isEmpty()) {
                wanted << row.content.avatar_url;
            }
            // A record can differ in a field the row does not show; then it is stored without a
            // repaint.
            changed = row.content != before;
        } else if (times_may_change) {
            // The record is the same but the date moved, so only the time text is taken over and
            // the draft flag stays.
            QString time = presenter_.read(row.record, server_now_).time;
            changed = time != row.content.time;
            row.content.time = std::move(time);
        }
        if (changed && run_start < 0) {
            run_start = i;
        } else if (!changed) {
            flush(i);
        }
    }
    // Closes a run that reaches the last row, where no unchanged row follows to end it.
    flush(int(rows_.size()));
    wanted.removeDuplicates();
    return wanted;
}

void ConversationListModel::picture_ready(const QString& address) {
    for (int i = 0; i < rows_.size(); ++i) {
        // Several rows can share a picture, so the search does not stop at the first. The role
        // tells views that only the picture changed.
        if (rows_.at(i).content.avatar_url == address) {
            const QModelIndex at = index(i);
            Q_EMIT dataChanged(at, at, {Qt::DecorationRole});
        }
    }
}
