#pragma once

// The conversation's timeline: one painted view over a MessageModel. Each
// message is laid out once for the view's width (the layout is kept until
// the width or the font changes), only what is visible is painted, and
// clicks are hit-tested against the laid-out items (a file block shows its
// picture, plays its voice message or opens its address: TimelineMedia). Rows can be focused with
// the keyboard; Ctrl+C and the context menu copy a message's text. Rows inserted above what is in
// view do not move it, so older pages can be loaded while the operator reads; rows added below
// follow the bottom only when the view is at the bottom, else the
// view stays and a "پیام‌های جدید" button counts the messages below it.

#include "app/config.h"
#include "app/models/message_model.h"
#include "app/utils/text_search.h"
#include "app/widgets/messages/message_fonts.h"
#include "app/widgets/messages/text_block.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QDate>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class MessageItem;
class QMenu;
class QPushButton;
class TimelineMedia;
class TimelineScrollBar;

class MessageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Between the view's edges and its rows, and between rows.
    static constexpr int MARGIN_X = 2;
    static constexpr int MARGIN_Y = 4;
    static constexpr int SPACING = 2;

    explicit MessageView(const AppConfig& config = CONFIG, QWidget* parent = nullptr);
    ~MessageView() override;

    void set_model(MessageModel* model);
    MessageModel* model() const { return model_; }

    // One pill with this text above everything, whatever the messages' dates
    // (the sample conversation); absent: a pill before the first message of
    // each calendar day, from the messages' `created_at`.
    void set_fixed_date(const std::optional<QString>& text);
    // The same for a day, written in the label calendar as it changes.
    void set_fixed_date(const QDate& day);

    void scroll_to_bottom();
    bool at_bottom() const;

    // A divider above this row marks where the messages unread at the
    // opening begin (-1: none); it goes with the rows.
    void set_unread_from(int row);
    int unread_from() const;
    // Where the operator starts reading: the divider near the top while the
    // unread messages fill more than the view (counted as new until seen),
    // else the bottom.
    void show_unread();
    // Messages below the view not yet scrolled into it since the view left
    // the bottom; the button shows while there are any.
    int unseen_count() const { return unseen_count_; }
    // To the first of them.
    void jump_to_unseen();

    int current_row() const { return current_; }
    void set_current_row(int row);
    // The message's box in viewport coordinates (empty when there is no such row).
    QRect visual_rect(int row) const;
    // The row whose message box holds the point, or -1.
    int row_at(const QPoint& viewport_point) const;
    // The pill text shown above a row, or absent.
    std::optional<QString> date_pill_before(int row) const;
    // The day of a row as its day's pill says it ("" when unknown).
    QString day_label(int row) const;
    // Puts the row's text on the clipboard.
    void copy_row(int row) const;
    // The pictures and the voice player of the timeline.
    TimelineMedia& media() const { return *media_; }

    // Search in the conversation: what `matcher` finds in each message's
    // text is drawn marked (an empty matcher marks nothing).
    void set_search(const TextMatcher& matcher);
    // The match drawn stronger: the `index`th match in the row's text (row
    // -1: none). It is scrolled into view.
    void set_current_match(int row, int index);
    // Where a match is drawn, in viewport coordinates; empty when none.
    QRect match_rect(int row, int index) const;

Q_SIGNALS:
    void current_row_changed(int row);
    void unseen_changed(int count);
    // The operator scrolled up while already at the top (a timeline too
    // short to scroll has no other way to ask for older messages).
    void top_overscrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        quint64 uid = 0;
        QDate day;       // of its own created_at
        QDate shown_day; // the day whose pill it falls under
        int height = 0;
        bool pill = false;
    };
    // What is painted above a row's message: its pill, the unread divider.
    int head_height(size_t row) const;
    int row_of(quint64 uid) const;
    // Counts what is still below the view and shows or hides the button.
    void update_unseen();
    void place_button();
    // What stays in place over a change: a row's message at its offset from
    // the top of the view, or the bottom.
    struct Anchor {
        quint64 uid = 0;
        int offset = 0;
        bool bottom = false;
    };

    void rows_about_to_be_inserted(int first, int last);
    void rows_inserted(int first, int last);
    // Messages that arrived below the others are news to a screen reader.
    void announce_arrivals(int first, int last);
    void rows_removed(int first, int last);
    void model_reset();
    void data_changed(int first, int last);

    Row make_row(int row);
    void measure(Row& row, int index);
    void remeasure_all();
    // Both recompute from row `from` on; the rows above it are unchanged.
    void update_pills(size_t from = 0);
    void update_geometry(size_t from = 0);
    Anchor anchor() const;
    void restore(const Anchor& anchor);

    int row_width() const;
    int layout_width() const;
    int block_height(size_t row) const;
    int message_top(size_t row) const;
    int first_row_below(int y) const;
    const MessageItem& item(int row) const;
    void ensure_visible(int row);
    void show_menu(int row, const QPoint& global);
    void announce_focus();
    void refresh_fonts();
    std::vector<TextBlock::Mark> search_marks(int row) const;

    const AppConfig& config_;
    TimelineScrollBar* bar_ = nullptr;
    TimelineMedia* media_ = nullptr;
    QPointer<MessageModel> model_;
    std::optional<QString> fixed_date_;
    QDate fixed_day_;
    std::unique_ptr<MessageFonts> fonts_;
    std::vector<Row> rows_;
    std::vector<int> tops_;
    int content_height_ = 0;
    int pill_height_ = 0;
    int divider_height_ = 0;
    quint64 divider_uid_ = 0;
    // The first message below the view not seen yet; 0 when none.
    quint64 unseen_uid_ = 0;
    int unseen_count_ = 0;
    QPushButton* new_messages_ = nullptr;
    int measured_width_ = -1;
    quint64 next_uid_ = 1;
    int current_ = -1;
    bool taking_focus_ = false; // the row is told after the timeline
    int pressed_row_ = -1;
    bool compensating_ = false;
    Anchor pending_anchor_;
    mutable QCache<quint64, MessageItem> items_;
    TextMatcher search_;
    quint64 match_uid_ = 0;
    int match_index_ = -1;
};
