#pragma once

// Search in the open conversation: finds the bar's words in the loaded
// messages (compared as TextMatcher compares them), marks them in the
// timeline and moves between them, from the newest back. When what is
// loaded holds no older match, older history is asked for on request and
// the search goes on into it. A new opening closes the search.

#include <QObject>
#include <QString>
#include <vector>

class ConversationSearchBar;
class MessageView;
class OpenConversation;

class ConversationSearch : public QObject {
    Q_OBJECT
public:
    ConversationSearch(OpenConversation& conversation, MessageView& timeline,
                       ConversationSearchBar& bar, QObject* parent = nullptr);

    // Shows the bar with its field focused; the words typed before stay.
    void open();
    // Hides the bar and clears the marks; the timeline takes the focus.
    void close();
    bool is_open() const;
    // Matches found in what is loaded, and where the current one stands
    // among them (1 the newest, 0 none).
    int count() const { return int(matches_.size()); }
    int position() const { return current_ < 0 ? 0 : count() - current_; }

    void older();
    void newer();
    // One older page of history, and then the next older match in it.
    void load_more();

Q_SIGNALS:
    void open_changed(bool open);

private:
    struct Match {
        int row = 0;
        int index = 0;
        friend bool operator==(const Match&, const Match&) = default;
    };
    void search(const QString& query);
    void rows_inserted(int first, int last);
    // After the messages changed otherwise: the matches again, the current
    // one kept where it can be.
    void refresh();
    std::vector<Match> find(int first, int last) const;
    void find_all();
    void show_current();
    void show_state();

    OpenConversation& conversation_;
    MessageView& timeline_;
    ConversationSearchBar& bar_;
    QString query_;
    // Oldest first, as the timeline has them.
    std::vector<Match> matches_;
    int current_ = -1;
    // Older history was asked for and the search waits to go on into it.
    bool waiting_for_older_ = false;
};
