/*
 * Shows a fixed grid of emoji as a popup that lives for one use: closing it deletes it. The
 * constructor sizes the window to hold the whole list without scrolling, open_over places and
 * shows it, and clicks and keys both end in pick, which emits the choice before closing. Whoever
 * opens it needs a new instance each time and should not keep the pointer after it closes.
 */
#include "app/pages/chat/emoji_picker.h"

#include "app/styles/icon_fonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStringListModel>
#include <algorithm>

namespace {

constexpr int EMOJI_PIXELS = 22;

} // namespace

EmojiPicker::EmojiPicker(QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("emojiPicker"));
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_DeleteOnClose);
    setModel(new QStringListModel(common_emoji(), this));
    setViewMode(QListView::IconMode);
    // Icon mode lets items be dragged by default; this pins them to the grid.
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setGridSize(QSize(CELL, CELL));
    setWrapping(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    QFont emoji = with_emoji_fallback(font());
    emoji.setPixelSize(EMOJI_PIXELS);
    setFont(emoji);
    setAccessibleName(QStringLiteral("ایموجی"));
    connect(this, &QListView::clicked, this, &EmojiPicker::pick);
    // Applies the style first, since frameWidth below may depend on it.
    ensurePolished();
    // Rounds up so that a part-filled row still gets its height: 40 emoji in 8 columns give 47 / 8
    // = 5 rows, 41 would give 6.
    const int rows = int((common_emoji().size() + COLUMNS - 1) / COLUMNS);
    const int chrome = 2 * frameWidth() + 10; // the frame and the style's padding
    setFixedSize(COLUMNS * CELL + chrome, rows * CELL + chrome);
    // Return picks the first emoji at once if no arrow key was pressed.
    setCurrentIndex(model()->index(0, 0));
}

// Split once, on the first call. The space ending each line of the literal separates its last
// emoji from the next line's first.
const QStringList& EmojiPicker::common_emoji() {
    static const QStringList emoji = QStringLiteral("🙂 😊 😀 😁 😂 🤣 😉 😍 "
                                                    "🙏 👍 👎 👌 👏 🤝 💪 ✌️ "
                                                    "😔 😢 😅 😐 🤔 😮 😎 🥳 "
                                                    "❤️ 💙 🌹 🎉 🔥 ⭐ ✅ ❌ "
                                                    "⏳ 📦 🚚 💳 📞 📧 ⚠️ 🌸")
                                         .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return emoji;
}

void EmojiPicker::open_over(const QRect& button) {
    // Trailing edges aligned: the grid spreads over the field, not off the window.
    QPoint at(isRightToLeft() ? button.left() : button.right() + 1 - width(),
              button.top() - height() - 4);
    // No screen at the button's centre leaves the position as computed.
    if (const QScreen* screen = QGuiApplication::screenAt(button.center())) {
        const QRect room = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow; a picker wider than the screen then starts at its left edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
    }
    move(at);
    show();
    setFocus();
}

void EmojiPicker::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pick(currentIndex());
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

// An invalid index closes the popup without a signal.
void EmojiPicker::pick(const QModelIndex& index) {
    if (index.isValid()) {
        Q_EMIT picked(index.data().toString());
    }
    close();
}
