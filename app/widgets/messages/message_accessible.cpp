/*
 * Exposes the painted timeline to assistive technology, since its rows are not widgets Qt could
 * describe by itself. A factory registered with QAccessible wraps the view in a list interface,
 * which makes row interfaces on request and caches their ids by persistent model index. A row
 * answers from the view and the model at the time it is asked, so it holds no copy of text, place
 * or state.
 */
#include "app/widgets/messages/message_accessible.h"

#include "app/models/message_model.h"
#include "app/widgets/messages/message_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// A reader may hold a row after its message or the view is gone. The guarded view pointer and the
// persistent index notice both, and the answers then turn empty or invalid.
class MessageRowAccessible : public QAccessibleInterface {
public:
    MessageRowAccessible(MessageView* view, const QPersistentModelIndex& index)
        : view_(view)
        , index_(index) {}

    bool isValid() const override { return view_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        switch (t) {
        case QAccessible::Name:
            return index_.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            // The name says the time; the day as the timeline's pill says it.
            return view_->day_label(index_.row());
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // visual_rect() is in viewport coordinates, while an accessible rectangle has to be in
        // screen coordinates.
        const QRect local = view_->visual_rect(index_.row());
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        const bool current = view_->current_row() == index_.row();
        s.focused = current && view_->hasFocus();
        s.selected = current;
        s.offscreen = !view_->viewport()->rect().intersects(view_->visual_rect(index_.row()));
        return s;
    }

    int row() const { return index_.isValid() ? index_.row() : -1; }

private:
    QPointer<MessageView> view_;
    QPersistentModelIndex index_;
};

class MessageViewAccessible : public QAccessibleWidget {
public:
    explicit MessageViewAccessible(MessageView* view)
        : QAccessibleWidget(view, QAccessible::List) {}

    // The row interfaces were registered by child(), so they are unregistered and deleted here
    // along with their list.
    ~MessageViewAccessible() override {
        for (QAccessible::Id id : std::as_const(children_)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override {
        MessageModel* model = view()->model();
        return model ? model->rowCount() : 0;
    }

    QAccessibleInterface* child(int index) const override {
        MessageModel* model = view()->model();
        if (!model || index < 0 || index >= model->rowCount()) {
            return nullptr;
        }
        // More cached rows than messages proves that some keys are stale: with 10 cached and 3 of
        // 10 messages removed, 10 > 7 starts the sweep.
        if (children_.size() > model->rowCount()) {
            forget_stale();
        }
        // A persistent index follows its message when rows are inserted above, so the same
        // interface is found again under a new row number.
        const QPersistentModelIndex key(model->index(index));
        if (const auto it = children_.constFind(key); it != children_.cend()) {
            return QAccessible::accessibleInterface(*it);
        }
        auto* row = new MessageRowAccessible(view(), key);
        children_.insert(key, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // The rows made by child() report ListItem, so the role is checked before the cast.
        if (child == nullptr || child->role() != QAccessible::ListItem) {
            return -1;
        }
        return static_cast<const MessageRowAccessible*>(child)->row();
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        // Points in the gaps, on a date pill or beside a box give -1, and so no child.
        const int row = view()->row_at(local);
        return row < 0 ? nullptr : child(row);
    }

    QAccessibleInterface* focusChild() const override {
        return view()->hasFocus() && view()->current_row() >= 0 ? child(view()->current_row())
                                                                : nullptr;
    }

private:
    MessageView* view() const { return static_cast<MessageView*>(widget()); }

    void forget_stale() const {
        for (auto it = children_.begin(); it != children_.end();) {
            if (!it.key().isValid()) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = children_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Filled and swept by child(), which is const in the interface it implements, hence mutable.
    mutable QHash<QPersistentModelIndex, QAccessible::Id> children_;
};

QAccessibleInterface* message_view_factory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("MessageView") && object && object->isWidgetType()) {
        if (auto* view = qobject_cast<MessageView*>(object)) {
            return new MessageViewAccessible(view);
        }
    }
    // Null tells Qt that this factory does not serve the object, so it goes on looking elsewhere.
    return nullptr;
}

} // namespace

void install_message_view_accessibility() {
    // The initialiser of a local static runs once, however many views are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(message_view_factory);
        return true;
    }();
    Q_UNUSED(installed);
}
