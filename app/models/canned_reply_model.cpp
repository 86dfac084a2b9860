/*
 * Keeps the replies in one list and filters by rebuilding a second list of indexes into it, so a
 * query moves or copies no reply. New replies and new queries both rebuild that index list inside
 * a model reset. A row number is a position in shown_ and must be mapped through it before
 * replies_ is read.
 */
#include "app/models/canned_reply_model.h"

#include "app/utils/plain_text.h"

namespace {

// A reply of several lines is one row.
QString one_line(const QString& text) {
    return text.simplified();
}

} // namespace

CannedReplyModel::CannedReplyModel(QObject* parent)
    : QAbstractListModel(parent) {}

void CannedReplyModel::set_replies(const QList<QJsonObject>& records) {
    QList<Reply> replies;
    for (const QJsonObject& record : records) {
        const QString message =
            plain_text_content(record.value(QLatin1String("message"))).trimmed();
        if (message.isEmpty()) {
            continue;
        }
        const QString code = plain_text_content(record.value(QLatin1String("shortcode"))).trimmed();
        // The line break keeps a match from running from the shortcode into the message: "hi" and
        // "there" do not match "hit".
        replies.append({code, message, (code + QLatin1Char('\n') + message).toCaseFolded()});
    }
    beginResetModel();
    replies_ = std::move(replies);
    // Old indexes may not fit the new list, so both change within one reset. refilter() here would
    // nest a second reset.
    filter();
    endResetModel();
}

void CannedReplyModel::set_query(const QString& query) {
    const QString folded = query.trimmed().toCaseFolded();
    // Typing only a space or another letter case gives the same folded query; skipping the reset
    // then spares the view its current row.
    if (folded == query_) {
        return;
    }
    query_ = folded;
    refilter();
}

void CannedReplyModel::refilter() {
    beginResetModel();
    filter();
    endResetModel();
}

void CannedReplyModel::filter() {
    shown_.clear();
    for (int i = 0; i < replies_.size(); ++i) {
        if (query_.isEmpty() || replies_[i].folded.contains(query_)) {
            shown_.append(i);
        }
    }
}

QString CannedReplyModel::message(int row) const {
    return row >= 0 && row < shown_.size() ? replies_[shown_[row]].message : QString();
}

int CannedReplyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant CannedReplyModel::data(const QModelIndex& index, int role) const {
    // Also refuses rows beyond the filtered list, so both lookups below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Reply& reply = replies_[shown_[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (reply.shortcode.isEmpty()) {
            return display_text(one_line(reply.message));
        }
        return display_text(reply.shortcode) + QStringLiteral("    ") +
               display_text(one_line(reply.message));
    case Qt::ToolTipRole:
        return display_text(reply.message);
    case SHORTCODE_ROLE:
        return reply.shortcode;
    case MESSAGE_ROLE:
        return reply.message;
    default:
        return {};
    }
}
