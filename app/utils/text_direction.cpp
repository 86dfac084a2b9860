/*
 * Sets the direction and alignment of text widgets and repairs the isolates of elided text. The
 * script of a text decides its widget's direction, while application_side turns a logical side
 * into a fixed edge from the application's direction. align_text and keep_left_to_right build on
 * the latter, so their text keeps its edge whatever its script. Alignments set here carry
 * Qt::AlignAbsolute, which stops Qt from mirroring them a second time.
 */
#include "app/utils/text_direction.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {

constexpr QChar POP_DIRECTIONAL_ISOLATE(0x2069);
constexpr QChar ELLIPSIS(0x2026);

// Changes a copy of the document's current option and sets it back, so that its other settings,
// such as wrapping and tab stops, survive.
void set_document_direction(QTextDocument* document, Qt::LayoutDirection direction,
                            Qt::Alignment alignment) {
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(alignment);
    document->setDefaultTextOption(option);
}

} // namespace

Qt::LayoutDirection text_direction(const QString& text) {
    return contains_rtl(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

void apply_text_direction(QWidget* widget, const QString& text) {
    if (widget == nullptr) {
        return;
    }
    const Qt::LayoutDirection direction = text_direction(text);
    const bool rtl = direction == Qt::RightToLeft;
    // Absolute: Qt would otherwise mirror a logical Right back to the left
    // edge for right-to-left text, and Persian would start at the wrong side.
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    // Any widget gets the direction; only the four kinds tested below get an alignment too.
    widget->setLayoutDirection(direction);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setAlignment(side | Qt::AlignVCenter);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setAlignment(side);
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        set_document_direction(edit->document(), direction, side);
        edit->viewport()->update();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        set_document_direction(plain->document(), direction, side);
        plain->viewport()->update();
    }
}

QString elided_display_text(const QFontMetricsF& metrics, const QString& text, qreal width) {
    QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    const qsizetype at = cut.lastIndexOf(ELLIPSIS);
    // An unchanged text may hold a "…" of its own, which must not be taken for a cut.
    if (cut == text || at < 0) {
        return cut;
    }
    // Qt keeps the closing isolates after the "…", so it would end the run
    // it cut into. It moves past those to the text's own isolate.
    int depth = 0;
    // Counts the isolates still open where the text was cut; a closing mark without an opening one
    // is ignored.
    for (qsizetype i = 0; i < at; ++i) {
        const char16_t c = cut.at(i).unicode();
        if (c >= 0x2066 && c <= 0x2068) {
            ++depth;
        } else if (c == 0x2069 && depth > 0) {
            --depth;
        }
    }
    const char16_t first = cut.front().unicode();
    // An isolate that opens the text, as display_text adds, stays open so that the "…" falls
    // inside it.
    const int outer = first >= 0x2066 && first <= 0x2068 ? 1 : 0;
    QString tail = cut.mid(at + 1);
    cut.truncate(at);
    // Example: FSI, Persian, LRI, "Wor", "…", PDI, PDI has depth 2 and outer 1. One PDI moves from
    // the tail to before the "…", and the other still closes the text. If the tail has none left,
    // a PDI is added all the same, so the inner run is closed either way.
    for (; depth > outer; --depth) {
        if (tail.startsWith(POP_DIRECTIONAL_ISOLATE)) {
            tail.remove(0, 1);
        }
        cut += POP_DIRECTIONAL_ISOLATE;
    }
    return cut + ELLIPSIS + tail;
}

Qt::Alignment application_side(Qt::Alignment side) {
    // visualAlignment leaves an absolute side unmirrored, so that flag is removed first and put
    // back on the result. In a right-to-left application Qt::AlignLeft comes out as
    // Qt::AlignRight. Vertical flags in side are dropped.
    const Qt::Alignment horizontal = side & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    return QStyle::visualAlignment(QGuiApplication::layoutDirection(), horizontal) |
           Qt::AlignAbsolute;
}

void align_text(QWidget* widget, Qt::Alignment side) {
    const Qt::Alignment horizontal = application_side(side);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
        // A label without a vertical flag is centred, as in apply_text_direction.
        label->setAlignment(horizontal | (vertical ? vertical : Qt::AlignVCenter));
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setAlignment(horizontal | (line->alignment() & Qt::AlignVertical_Mask));
    }
}

void keep_left_to_right(QWidget* widget, Qt::Alignment side) {
    if (widget == nullptr) {
        return;
    }
    widget->setLayoutDirection(Qt::LeftToRight);
    align_text(widget, side);
}

void paint_left_to_right(QPainter& painter) {
    painter.setLayoutDirection(Qt::LeftToRight);
}
