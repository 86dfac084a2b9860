#pragma once

// A popup over the inbox's rows for jumping to a conversation by keyboard:
// a field and the conversations whose name, phone or reference hold what is
// typed, in the inbox's order (the latest active first). Up and Down choose,
// Return opens, Esc or a click outside closes. A view over the inbox's own
// model: nothing is copied and no widget is made per row.

#include <QFrame>
#include <QJsonObject>

class ConversationListModel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

class QuickSwitcher : public QFrame {
    Q_OBJECT
public:
    QuickSwitcher(ConversationListModel& rows, QWidget* parent);

    // Opens over the middle of `over`'s window with an empty field.
    void open_over(QWidget* over);

    QLineEdit* field() const { return field_; }
    QListView* list() const { return list_; }

Q_SIGNALS:
    void chosen(const QJsonObject& conversation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& text);
    void choose(const QModelIndex& index);

    QSortFilterProxyModel* matches_ = nullptr;
    QLineEdit* field_ = nullptr;
    QListView* list_ = nullptr;
};
