#include "app/pages/chat/conversation_search.h"

#include "app/conversation/open_conversation.h"
#include "app/models/message_model.h"
#include "app/models/message_record.h"
#include "app/pages/chat/conversation_search_bar.h"
#include "app/utils/text_search.h"
#include "app/widgets/messages/message_view.h"

#include <QApplication>
#include <algorithm>
#include <optional>

ConversationSearch::ConversationSearch(OpenConversation& conversation, MessageView& timeline,
                                       ConversationSearchBar& bar, QObject* parent)
    : QObject(parent)
    , conversation_(conversation)
    , timeline_(timeline)
    , bar_(bar) {
    bar_.hide();
    connect(&bar_, &ConversationSearchBar::query_changed, this, &ConversationSearch::search);
    connect(&bar_, &ConversationSearchBar::older_requested, this, &ConversationSearch::older);
    connect(&bar_, &ConversationSearchBar::newer_requested, this, &ConversationSearch::newer);
    connect(&bar_, &ConversationSearchBar::more_requested, this, &ConversationSearch::load_more);
    connect(&bar_, &ConversationSearchBar::close_requested, this, &ConversationSearch::close);

    MessageModel* model = &conversation_.messages();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                const int moved =
                    matches_.empty() || current_ < 0 || first > matches_[size_t(current_)].row
                        ? 0
                        : last - first + 1;
                refresh(moved);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { refresh(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    connect(&conversation_, &OpenConversation::opened, this, &ConversationSearch::close);
    connect(&conversation_, &OpenConversation::loading_changed, this, [this](bool loading) {
        if (!loading && waiting_for_older_) {
            // The page came with no older match (or did not come).
            waiting_for_older_ = false;
        }
        show_state();
    });
}

bool ConversationSearch::is_open() const {
    return bar_.isVisible();
}

void ConversationSearch::open() {
    if (!bar_.isVisible()) {
        bar_.show();
        Q_EMIT open_changed(true);
    }
    bar_.focus_field();
    if (query_ != bar_.query()) {
        search(bar_.query());
    }
}

void ConversationSearch::close() {
    const bool had_focus = bar_.isAncestorOf(QApplication::focusWidget());
    const bool was_open = bar_.isVisible();
    bar_.hide();
    waiting_for_older_ = false;
    query_.clear();
    matches_.clear();
    current_ = -1;
    timeline_.set_search(TextMatcher());
    if (had_focus) {
        timeline_.setFocus(Qt::OtherFocusReason);
    }
    if (was_open) {
        Q_EMIT open_changed(false);
    }
}

void ConversationSearch::search(const QString& query) {
    query_ = query;
    waiting_for_older_ = false;
    timeline_.set_search(TextMatcher(query_));
    find();
    // The newest match first: the operator reads from the bottom.
    current_ = int(matches_.size()) - 1;
    show_current();
}

void ConversationSearch::find() {
    matches_.clear();
    const TextMatcher matcher(query_);
    if (matcher.empty()) {
        return;
    }
    const MessageModel& model = conversation_.messages();
    for (int row = 0; row < model.rowCount(); ++row) {
        const qsizetype found = qsizetype(matcher.matches(message_body(model.record(row))).size());
        for (int index = 0; index < int(found); ++index) {
            matches_.push_back({row, index});
        }
    }
}

void ConversationSearch::refresh(int moved) {
    if (query_.isEmpty()) {
        return;
    }
    std::optional<Match> kept;
    if (current_ >= 0) {
        kept = matches_[size_t(current_)];
        kept->row += moved;
    }
    const size_t older_before = current_ < 0 ? 0 : size_t(current_);
    find();
    current_ = -1;
    if (kept) {
        auto it = std::lower_bound(
            matches_.begin(), matches_.end(), *kept, [](const Match& a, const Match& b) {
                return a.row < b.row || (a.row == b.row && a.index < b.index);
            });
        if (it == matches_.end() && !matches_.empty()) {
            --it;
        }
        if (it != matches_.end()) {
            current_ = int(it - matches_.begin());
        }
    } else if (!matches_.empty()) {
        current_ = int(matches_.size()) - 1;
    }
    // History came in for the search: on to the newest match it brought.
    if (waiting_for_older_ && moved > 0 && current_ > int(older_before)) {
        waiting_for_older_ = false;
        --current_;
        show_current();
        return;
    }
    // The timeline keeps its mark on a message that only moved; scrolling
    // to it again would pull the view from where the operator reads.
    if (!kept || current_ < 0 || matches_[size_t(current_)] != *kept) {
        show_current();
        return;
    }
    show_state();
}

void ConversationSearch::older() {
    if (current_ > 0) {
        --current_;
        show_current();
    } else if (!query_.isEmpty()) {
        load_more();
    }
}

void ConversationSearch::newer() {
    if (current_ >= 0 && current_ + 1 < int(matches_.size())) {
        ++current_;
        show_current();
    }
}

void ConversationSearch::load_more() {
    if (query_.isEmpty() || !conversation_.can_load_history()) {
        return;
    }
    conversation_.load_history();
    waiting_for_older_ = conversation_.loading_messages();
    show_state();
}

void ConversationSearch::show_current() {
    if (current_ < 0) {
        timeline_.set_current_match(-1, -1);
    } else {
        timeline_.set_current_match(matches_[size_t(current_)].row,
                                    matches_[size_t(current_)].index);
    }
    show_state();
}

void ConversationSearch::show_state() {
    bar_.show_position(position(), count(), conversation_.can_load_history(), waiting_for_older_);
}
