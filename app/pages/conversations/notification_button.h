#pragma once

// The inbox header's bell: an icon button with a red count badge on its
// corner, shown only while there is something unread.

#include <QWidget>

class Badge;
class IconButton;

class NotificationButton : public QWidget {
    Q_OBJECT
public:
    NotificationButton(const QString& icon_key, const QString& tooltip, QWidget* parent = nullptr);

    // Negative counts show as 0, and 0 hides the badge. A long count moves
    // left over the icon rather than being cut at the bell's edge.
    void set_count(qint64 value);

Q_SIGNALS:
    void clicked();

private:
    IconButton* button_ = nullptr;
    Badge* badge_ = nullptr;
};
