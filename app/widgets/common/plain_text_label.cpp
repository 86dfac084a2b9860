#include "app/widgets/common/plain_text_label.h"

#include "app/utils/text_direction.h"
#include "app/widgets/common/plain_tooltip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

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

// An elided label holds one line: a name's line breaks become blanks rather
// than rows the label was not given.
QString one_line(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029) {
            c = u' ';
        }
    }
    return line;
}

// The direction QLabel draws a plain text in: its first strong letter's.
Qt::LayoutDirection drawn_direction(const QString& text) {
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace

PlainTextLabel::PlainTextLabel(QWidget* parent)
    : QLabel(parent) {}

void PlainTextLabel::set_elided(bool elided) {
    if (elided_ == elided) {
        return;
    }
    elided_ = elided;
    measured_ = false;
    updateGeometry();
    update();
}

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
    if (!measures_itself()) {
        return QLabel::minimumSizeHint();
    }
    const QSize whole = measured_size();
    if (!elided_) {
        return whole;
    }
    // Room for the ellipsis alone; the rest is the layout's to give.
    const int outside = whole.width() - text_box_width_;
    return QSize(outside + fontMetrics().horizontalAdvance(QChar(0x2026)), whole.height())
        .expandedTo(minimumSize())
        .boundedTo(whole);
}

QRect PlainTextLabel::text_area() const {
    // The rectangle QLabel gives its text: contents, margin, then the indent
    // on the side the text is aligned to.
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int extra = indent();
    if (extra < 0 && frameWidth() != 0) {
        extra = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    }
    if (extra > 0) {
        const Qt::Alignment visual = QStyle::visualAlignment(drawn_direction(text()), alignment());
        if (visual & Qt::AlignLeft) {
            area.setLeft(area.left() + extra);
        }
        if (visual & Qt::AlignRight) {
            area.setRight(area.right() - extra);
        }
        if (visual & Qt::AlignTop) {
            area.setTop(area.top() + extra);
        }
        if (visual & Qt::AlignBottom) {
            area.setBottom(area.bottom() - extra);
        }
    }
    return area;
}

QString PlainTextLabel::shown_text() const {
    if (!elided_ || !measures_itself()) {
        return text();
    }
    const QString whole = one_line(text());
    const int width = text_area().width();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(whole) <= width) {
        return whole;
    }
    // Qt cuts the logical end, so a Persian text loses its left end and a
    // Latin one its right end; the ellipsis stays inside the text's isolate.
    return elided_display_text(QFontMetricsF(metrics), whole, width);
}

void PlainTextLabel::paintEvent(QPaintEvent* event) {
    const QString shown = shown_text();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    // As QLabel paints one line of plain text, with the cut text.
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction = drawn_direction(text());
    const int flags =
        int(QStyle::visualAlignment(direction, alignment())) |
        (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, text_area(), flags, option.palette, isEnabled(), shown,
                          foregroundRole());
}

bool PlainTextLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && shown_text() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plain_tooltip(text()),
                           this);
        return true;
    }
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
    const QString current = elided_ ? one_line(text()) : text();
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
    const Qt::Alignment visual = QStyle::visualAlignment(drawn_direction(current), alignment());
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
    text_box_width_ = box.width();
    const QSize size = QSize(box.width() + horizontal + contents.left() + contents.right(),
                             box.height() + vertical + contents.top() + contents.bottom())
                           .expandedTo(minimumSize());

    measure_ = {current, current_font, alignment(),   indent(), margin(),
                frame,   contents,     minimumSize(), size};
    measured_ = true;
    return size;
}
