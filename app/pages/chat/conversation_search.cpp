/*
 * Searches the loaded messages for the bar's query and steps through the matches, starting at the
 * newest. matches_ stays sorted by row and then by index within the message, and current_ points
 * into it, or is -1 when there is no match. Inserted rows extend the list in place; other model
 * changes rebuild it. The timeline receives the matcher and the current match, the bar the
 * position and count.
 */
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

    // Asked for once, so these connections count on the conversation keeping the same model object
    // as long as the search lives.
    MessageModel* model = &conversation_.messages();
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rows_inserted(first, last); });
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
    // close() clears query_ but not the bar's field, so text still standing there is searched
    // again. Reopening with the same query keeps the current match.
    if (query_ != bar_.query()) {
        search(bar_.query());
    }
}

void ConversationSearch::close() {
    // Read before the bar is hidden, since hiding it takes the focus away from its field.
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
    // close() also runs whenever a conversation opens, often with the bar already hidden; only a
    // real change is announced.
    if (was_open) {
        Q_EMIT open_changed(false);
    }
}

void ConversationSearch::search(const QString& query) {
    query_ = query;
    waiting_for_older_ = false;
    timeline_.set_search(TextMatcher(query_));
    find_all();
    // The newest match first: the operator reads from the bottom.
    current_ = int(matches_.size()) - 1;
    show_current();
}

// Gives one entry per occurrence, not per message: two hits in row 4 become {4, 0} and {4, 1}.
// Rows outside the model are skipped, and an empty query finds nothing.
std::vector<ConversationSearch::Match> ConversationSearch::find(int first, int last) const {
    std::vector<Match> found;
    const TextMatcher matcher(query_);
    if (matcher.empty()) {
        return found;
    }
    const MessageModel& model = conversation_.messages();
    for (int row = std::max(0, first); row <= last && row < model.rowCount(); ++row) {
        const size_t count = matcher.matches(message_body(model.record(row))).size();
        for (int index = 0; index < int(count); ++index) {
            found.push_back({row, index});
        }
    }
    return found;
}

void ConversationSearch::find_all() {
    matches_ = find(0, conversation_.messages().rowCount() - 1);
}

// Only the new rows are searched: a poll or a history page costs what it
// brings, not what is loaded.
void ConversationSearch::rows_inserted(int first, int last) {
    if (query_.isEmpty()) {
        return;
    }
    const bool had_current = current_ >= 0;
    const int added = last - first + 1;
    // Known matches move with their messages: three rows inserted at 0 turn rows 2 and 5 into 5
    // and 8.
    for (Match& match : matches_) {
        if (match.row >= first) {
            match.row += added;
        }
    }
    const std::vector<Match> found = find(first, last);
    // After the shift no known match lies inside the new rows, so everything found fits in at this
    // one place and the order holds.
    const auto at = std::lower_bound(matches_.begin(), matches_.end(), first,
                                     [](const Match& match, int row) { return match.row < row; });
    const int older = int(at - matches_.begin());
    matches_.insert(at, found.begin(), found.end());
    if (!had_current) {
        current_ = int(matches_.size()) - 1;
        show_current();
        return;
    }
    // Keeps current_ on the same match. With current_ at 0 and three matches found in front, it
    // becomes 3, and the step below to 2 lands on the newest of the three.
    if (older <= current_) {
        current_ += int(found.size());
    }
    // History came in for the search: on to the newest match it brought.
    if (waiting_for_older_ && first == 0 && !found.empty()) {
        waiting_for_older_ = false;
        --current_;
        show_current();
        return;
    }
    // The timeline keeps its mark on a message that only moved; scrolling
    // to it again would pull the view from where the operator reads.
    show_state();
}

void ConversationSearch::refresh() {
    if (query_.isEmpty()) {
        return;
    }
    // Copied out because find_all() replaces the list it comes from.
    const std::optional<Match> kept =
        current_ < 0 ? std::nullopt : std::optional<Match>(matches_[size_t(current_)]);
    find_all();
    current_ = int(matches_.size()) - 1;
    if (kept) {
        // Finds the same row and index, or else the next match after it; when nothing follows, the
        // newest match stays chosen.
        const auto it = std::lower_bound(
            matches_.begin(), matches_.end(), *kept, [](const Match& a, const Match& b) {
                return a.row < b.row || (a.row == b.row && a.index < b.index);
            });
        if (it != matches_.end()) {
            current_ = int(it - matches_.begin());
        }
        if (current_ >= 0 && matches_[size_t(current_)] == *kept) {
            show_state();
            return;
        }
    }
    show_current();
}

// At the oldest match, or with none at all, going further back means loading another page of
// history.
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
    // Waits only if a load is really running after the call; otherwise no end of loading would
    // come to clear the flag.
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
