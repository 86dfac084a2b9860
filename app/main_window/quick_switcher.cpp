/*
 * Narrows the inbox's rows to those matching the typed words and hands over the one picked. Text
 * from the field goes through filter() into a proxy model that tests its rows again, and the first
 * match becomes the list's current row. The focus stays in the field, where an event filter turns
 * Up and Down into moves of that current row. Return and a click both end in choose(), which emits
 * the row's record; Escape ends in close_back(), which restores the earlier focus.
 */
#include "app/main_window/quick_switcher.h"

#include "app/models/conversation_list_model.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

const QString FIELD_NAME = QStringLiteral("نام، تلفن یا شمارهٔ گفتگو");
const QString LIST_NAME = QStringLiteral("گفتگوهای یافته‌شده");
constexpr int WIDTH = 520;
constexpr int HEIGHT = 380;

// Rows whose name, phone or reference hold every typed word; a row shows
// them all.
class ConversationMatches : public QSortFilterProxyModel {
public:
    explicit ConversationMatches(ConversationListModel& rows, QObject* parent)
        : QSortFilterProxyModel(parent)
        , rows_(rows) {
        setSourceModel(&rows);
    }

    // Text is split at spaces without empty parts: "Ali  09" gives "ali" and "09". An empty field
    // gives no words, which lets through every row except loading ones.
    void set_words(const QString& text) {
        words_ = text.toCaseFolded().split(u' ', Qt::SkipEmptyParts);
        invalidateRowsFilter();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Only the two text roles are composed here. Other roles, RecordRole among them, pass
        // through to the source model, and choose() depends on that.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
            return QSortFilterProxyModel::data(index, role);
        }
        const ConversationRowContent& row = rows_.content(mapToSource(index).row());
        QStringList parts{row.title};
        // Phone and reference read left to right inside the Persian line.
        for (const QString& part : {row.phone, row.reference}) {
            if (!part.isEmpty()) {
                parts.append(QChar(0x2066) + part + QChar(0x2069));
            }
        }
        return parts.join(QStringLiteral("  ·  "));
    }

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex&) const override {
        // Tested first, so a loading row is neither asked for its content nor offered as a choice.
        if (rows_.is_loading_row(source_row)) {
            return false;
        }
        const ConversationRowContent& row = rows_.content(source_row);
        // The spaces stop a word from matching across two fields: title "Ali" with phone "0912"
        // does not match "i09".
        const QString haystack =
            (row.title + u' ' + row.phone + u' ' + row.reference).toCaseFolded();
        for (const QString& word : words_) {
            if (!haystack.contains(word)) {
                return false;
            }
        }
        return true;
    }

private:
    ConversationListModel& rows_;
    QStringList words_;
};

} // namespace

QuickSwitcher::QuickSwitcher(ConversationListModel& rows, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("quickSwitcher"));
    setAccessibleName(QStringLiteral("جابه‌جایی سریع"));
    setFrameShape(QFrame::StyledPanel);
    // A plain child widget paints no background of its own, so the page beneath could show
    // through.
    setAutoFillBackground(true);
    hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto* matches = new ConversationMatches(rows, this);
    matches_ = matches;

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("quickSwitcherField"));
    field_->setPlaceholderText(FIELD_NAME);
    field_->setAccessibleName(FIELD_NAME);
    field_->setClearButtonEnabled(true);
    field_->installEventFilter(this);
    column->addWidget(field_);

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("quickSwitcherList"));
    list_->setAccessibleName(LIST_NAME);
    list_->setModel(matches_);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The field keeps the keys; the list shows the choice.
    list_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(list_, 1);

    connect(field_, &QLineEdit::textChanged, this, &QuickSwitcher::filter);
    connect(field_, &QLineEdit::returnPressed, this, [this] { choose(list_->currentIndex()); });
    connect(list_, &QListView::clicked, this, &QuickSwitcher::choose);
    resize(WIDTH, HEIGHT);
}

void QuickSwitcher::open() {
    // When the panel is already open the focus is in its own field; recording that would lose the
    // place to go back to.
    if (!isVisible()) {
        came_from_ = window()->focusWidget();
    }
    field_->clear();
    // clear() emits textChanged only if there was text, so this resets the words and the current
    // row in either case.
    filter(QString());
    const QWidget* over = parentWidget();
    // Centred across, a third of the spare height down: in a 1200 by 800 parent, a 520 by 380
    // panel lands at 340, 140.
    move((over->width() - width()) / 2, (over->height() - height()) / 3);
    raise();
    show();
    field_->setFocus(Qt::OtherFocusReason);
}

void QuickSwitcher::close_back() {
    QPointer<QWidget> back = came_from_;
    hide();
    if (back) {
        back->setFocus(Qt::OtherFocusReason);
    }
}

void QuickSwitcher::filter(const QString& text) {
    static_cast<ConversationMatches*>(matches_)->set_words(text);
    // With no match this index is invalid, which leaves no current row, and choose() then ignores
    // Return.
    list_->setCurrentIndex(matches_->index(0, 0));
}

void QuickSwitcher::choose(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const QJsonObject record =
        matches_->data(index, ConversationListModel::RecordRole).toJsonObject();
    // Hidden before the signal, and without restoring the old focus, so the receiver decides where
    // the focus goes.
    hide();
    Q_EMIT chosen(record);
}

bool QuickSwitcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::FocusOut && isVisible()) {
        // Elsewhere in the window (a click, Tab): the panel is done.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup such as the field's context menu keeps
        // the panel open. Otherwise it only hides, since close_back() would pull the focus away
        // from where the operator just put it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            hide();
        }
    }
    if (watched != field_ || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int rows = matches_->rowCount();
    const int current = list_->currentIndex().row();
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // std::clamp needs its upper bound not below its lower one, and with no rows that bound
        // would be -1.
        if (rows == 0) {
            return true;
        }
        const int step = key->key() == Qt::Key_Down ? 1 : -1;
        // Stops at both ends: in five rows, Down on row 4 stays at 4. With no current row, -1,
        // either key selects row 0.
        list_->setCurrentIndex(matches_->index(std::clamp(current + step, 0, rows - 1), 0));
        return true;
    }
    case Qt::Key_Escape:
        close_back();
        // Consumed here, so the same Esc does not also reach the window and take it back a page.
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}
