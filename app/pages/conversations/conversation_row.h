#pragma once

// One inbox row, painted: where each of its parts sits and how it is drawn.
// The parts and their sizes are those of a card built from the kit's
// widgets (avatar, channel badge, labels of the theme's roles, badges,
// dots), so the painted list looks like one; a row costs no widgets, which
// keeps rebuilding fifty rows every few seconds cheap.

#include "app/models/conversation_list_model.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

class ConversationRow {
public:
    static constexpr int ROW_HEIGHT = 112;
    static constexpr int IDENTITY_COLUMN_WIDTH = 94;
    static constexpr int IDENTITY_COLUMN_HEIGHT = 82;
    static constexpr int PHONE_WIDTH = 150;
    static constexpr int BOT_WIDTH = 118;
    static constexpr int ASSIGNEE_WIDTH = 180;
    static constexpr int INBOX_WIDTH = 165;
    static constexpr int PRIORITY_WIDTH = 72;
    static constexpr int SIDE_WIDTH = 105;
    static constexpr int AVATAR_SIZE = 46;
    static constexpr int LOADING_HEIGHT = 44;

    enum class Part {
        None,
        Avatar,
        Channel,
        Name,
        Online,
        Phone,
        Preview,
        Draft,
        Bot,
        Assignee,
        Inbox,
        Priority,
        PriorityDot,
        Time,
        Unread,
        Reference,
    };

    // The fonts of the theme's roles, from the list's own font.
    struct Fonts {
        QFont base;
        QFont title;        // "cardTitle"
        QFont unread_title; // the title of a row with unread messages
        QFont body;         // "body"
        QFont caption;      // "caption"
        QFont badge;
        QFont channel; // compact channel badge
        // One-line label heights.
        int title_height = 0;
        int caption_height = 0;
        int badge_height = 0;

        static Fonts from(const QFont& base);
    };

    // Each part's rectangle in a card of `width` × ROW_HEIGHT at (0, 0).
    struct Geometry {
        QRect avatar;
        QRect channel;
        QRect name;
        QRect online;
        QRect phone;
        QRect preview;
        QRect draft; // empty without a draft; the preview then starts after it
        QRect bot;
        QRect assignee;
        QRect inbox;
        QRect priority;
        QRect priority_dot; // empty when the priority has no dot
        QRect time;
        QRect unread; // empty without unread messages
        QRect reference;
    };

    static Geometry layout(const ConversationRowContent& row, int width, const Fonts& fonts);

    struct State {
        bool hovered = false;
        bool focused = false; // keyboard focus
    };
    // Paints the card into `card`; `picture` is the visitor's, or null.
    static void paint(QPainter& painter, const QRect& card, const ConversationRowContent& row,
                      const Fonts& fonts, const QPixmap& picture, State state);

    // The name's font: heavier while the row has unread messages.
    static const QFont& name_font(const ConversationRowContent& row, const Fonts& fonts);

    // The loading row's "loading" line, centred in `box`.
    static void paint_loading(QPainter& painter, const QRect& box, const Fonts& fonts);

    // The part under `point` (card coordinates) and its tooltip text (empty
    // for parts that have none).
    static Part part_at(const Geometry& geometry, QPoint point);
    static QRect part_rect(const Geometry& geometry, Part part);
    static QString tooltip(const ConversationRowContent& row, Part part);
};
