#include "app/widgets/common/plain_text_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QStyle>

namespace {

struct BoxKey {
    QFont font;
    qreal dpi;
    int width;
    int flags;
    QString text;

    bool operator==(const BoxKey& other) const {
        return width == other.width && flags == other.flags && dpi == other.dpi &&
               text == other.text && font == other.font;
    }
};

size_t qHash(const BoxKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.font, key.dpi, key.width, key.flags, key.text);
}

// Many labels show the same few texts in the same font (channel codes,
// counts, tags, times): each such text is laid out once, not once a label.
QSize text_box(const QFontMetrics& metrics, const QFont& font, int width, int flags,
               const QString& text) {
    static QHash<BoxKey, QSize> boxes;
    BoxKey key{font, metrics.fontDpi(), width, flags, text};
    const auto known = boxes.constFind(key);
    if (known != boxes.cend()) {
        return *known;
    }
    if (boxes.size() >= 2048) {
        boxes.clear();
    }
    const QSize box = metrics.boundingRect(0, 0, width, 2000, flags, text).size();
    boxes.insert(std::move(key), box);
    return box;
}

} // namespace

PlainTextLabel::PlainTextLabel(QWidget* parent)
    : QLabel(parent) {}

bool PlainTextLabel::measures_itself() const {
    // An empty label has no text layout of its own in QLabel (cleared, or
    // showing a picture or a movie), and the others need its text control.
    return textFormat() == Qt::PlainText && !wordWrap() && !text().isEmpty() &&
           buddy() == nullptr &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

QSize PlainTextLabel::sizeHint() const {
    return measures_itself() ? measured_size() : QLabel::sizeHint();
}

QSize PlainTextLabel::minimumSizeHint() const {
    return measures_itself() ? measured_size() : QLabel::minimumSizeHint();
}

bool PlainTextLabel::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
    case QEvent::ScreenChangeInternal:
        measured_ = false;
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

QSize PlainTextLabel::measured_size() const {
    ensurePolished();
    const QString current = text();
    const QFont current_font = font();
    const int frame = frameWidth();
    const QMargins contents = contentsMargins();
    if (measured_ && measure_.text == current && measure_.alignment == alignment() &&
        measure_.indent == indent() && measure_.margin == margin() &&
        measure_.frame_width == frame && measure_.contents == contents &&
        measure_.minimum == minimumSize() && measure_.font == current_font) {
        return measure_.size;
    }

    // The same box QLabel computes for unwrapped plain text: the text's
    // bounding rectangle in its visual alignment, plus margin, the implicit
    // indent of a framed label, and the contents margins.
    const QFontMetrics metrics = fontMetrics();
    const Qt::LayoutDirection direction =
        current.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::Alignment visual = QStyle::visualAlignment(direction, alignment());
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int extra_indent = indent();
    if (extra_indent < 0 && frame != 0) {
        extra_indent = metrics.horizontalAdvance(u'x') - 2 * margin();
    }
    if (extra_indent > 0) {
        if (visual & (Qt::AlignLeft | Qt::AlignRight)) {
            horizontal += extra_indent;
        }
        if (visual & (Qt::AlignTop | Qt::AlignBottom)) {
            vertical += extra_indent;
        }
    }
    const int flags = int(visual & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    const int available = minimumWidth() > 0 ? minimumWidth() : 2000;
    const int width = available - horizontal - contents.left() - contents.right();
    const QSize box = text_box(metrics, current_font, width, flags, current);
    const QSize size = QSize(box.width() + horizontal + contents.left() + contents.right(),
                             box.height() + vertical + contents.top() + contents.bottom())
                           .expandedTo(minimumSize());

    measure_ = {current, current_font, alignment(),   indent(), margin(),
                frame,   contents,     minimumSize(), size};
    measured_ = true;
    return size;
}
