#pragma once

// A panel over the window's middle for jumping to a conversation by
// keyboard: a field and the conversations whose name, phone or reference
// hold what is typed, in the inbox's order (the latest active first). Up and
// Down choose, Return opens, Esc or the focus leaving closes it (Esc gives
// the focus back where it was). A view over the inbox's own model: nothing is
// copied and no widget is made per row. A child of the window, not a window
// of its own, so opening it changes no active window.

#include <QFrame>
#include <QJsonObject>
#include <QPointer>

class ConversationListModel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

class QuickSwitcher : public QFrame {
    Q_OBJECT
public:
    QuickSwitcher(ConversationListModel& rows, QWidget* parent);

    // Opens over the middle of the window with an empty field.
    void open();

    QLineEdit* field() const { return field_; }
    QListView* list() const { return list_; }

Q_SIGNALS:
    void chosen(const QJsonObject& conversation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filter(const QString& text);
    void choose(const QModelIndex& index);

    void close_back();

    QSortFilterProxyModel* matches_ = nullptr;
    QPointer<QWidget> came_from_;
    QLineEdit* field_ = nullptr;
    QListView* list_ = nullptr;
};
