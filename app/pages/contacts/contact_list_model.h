#pragma once

// The contacts page's rows. A new list is diffed by each row's `key`:
// rows that stay are updated in place, so the view keeps its scroll
// position and hover while a reload arrives.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QSortFilterProxyModel>

class ContactListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Rows without a `key` are keyed by their position.
    void set_contacts(const QList<QJsonObject>& contacts);
    QJsonObject contact(int row) const { return rows_.value(row); }

private:
    QList<QJsonObject> rows_;
};

// The search text and the channel filter over the rows: a row stays when
// its channel is the filter (or the filter is "all") and the trimmed,
// lower-cased query is part of its name, phone, preview and tags.
class ContactFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void set_query(const QString& query);
    void set_channel(const QString& channel);
    const QString& channel() const { return channel_; }

    static QString search_text(const QJsonObject& contact);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    QString query_;
    QString channel_ = QStringLiteral("all");
};
