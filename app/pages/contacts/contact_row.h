#pragma once

// How one contact row is laid out and painted in the contacts list: a
// white rounded card with the avatar at the right, name, phone and preview
// beside it, the channel and tags, and the time at the left edge. Texts
// are elided in their own direction and shown whole as tool tips. Rows are
// not linked to anything: activating one does nothing.

#include <QCache>
#include <QJsonObject>
#include <QPixmap>
#include <QRect>
#include <QStyledItemDelegate>

class ContactRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 88;
    static constexpr int SPACING = 9;
    static constexpr int RIGHT_MARGIN = 5;

    struct Layout {
        QRect card;
        QRect avatar;
        QRect name;
        QRect phone;
        QRect preview;
        QRect tags;
        QRect time;
    };

    explicit ContactRow(QObject* parent = nullptr);

    // Where the parts of `contact` go in a row occupying `rect`.
    Layout layout(const QRect& rect, const QJsonObject& contact) const;
    // The name shown: the record's, or the generic word for a customer.
    static QString shown_name(const QJsonObject& contact);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct Role {
        QFont font;
        QColor colour;
    };
    // The kit's own widgets drawn once into pixmaps, so rows look like them.
    QPixmap avatar_image(const QString& name, qreal ratio) const;
    QPixmap chip_image(const QString& kind, const QString& key, qreal ratio) const;
    QList<QPixmap> tag_images(const QJsonObject& contact, qreal ratio) const;

    Role name_role_;
    Role caption_role_;
    Role body_role_;
    mutable QCache<QString, QPixmap> images_;
};
