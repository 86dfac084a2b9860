#include "app/pages/chat/composer_text_edit.h"

#include "app/pages/chat/pasted_attachments.h"
#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/spelling_menu.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cmath>

ComposerTextEdit::ComposerTextEdit(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(false);
    // Tab leaves the field, as in every other control.
    setTabChangesFocus(true);
    // Fixed to its size hint, which follows the text between the two
    // heights (a maximum height of its own would let the row stretch it).
    setMinimumHeight(MIN_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
    enable_spelling(this);
}

void ComposerTextEdit::set_placeholder(const QString& text) {
    placeholder_ = text;
    viewport()->update();
}

void ComposerTextEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (placeholder_.isEmpty() || !document()->isEmpty()) {
        return;
    }
    QPainter painter(viewport());
    painter.setLayoutDirection(text_direction(placeholder_));
    // The style sheet's half-transparent text colour stays under 4.5:1.
    painter.setPen(QColor(MUTED));
    const int margin = int(document()->documentMargin());
    const Qt::Alignment side =
        (contains_rtl(placeholder_) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     int(side | Qt::AlignTop | Qt::TextWordWrap), placeholder_);
}

// With a frame width of 1 the chrome is 2 * (1 + 4) = 10. A text height of 60.2 rounds up to 61
// and gives 71, a height of 17 gives 27 and is raised to 52, and 200 gives 210 and is cut to 130,
// after which the text scrolls.
QSize ComposerTextEdit::sizeHint() const {
    const int chrome = 2 * (frameWidth() + PADDING);
    const int text = int(std::ceil(document()->size().height()));
    return QSize(QTextEdit::sizeHint().width(), std::clamp(text + chrome, MIN_HEIGHT, MAX_HEIGHT));
}

QSize ComposerTextEdit::minimumSizeHint() const {
    return QSize(QTextEdit::minimumSizeHint().width(), MIN_HEIGHT);
}

void ComposerTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Tests the Control bit alone, since the keypad's Enter also carries the keypad modifier and
    // an exact comparison would miss it.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        Q_EMIT send_requested();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool ComposerTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr &&
           (!pasted_attachments(*source).empty() || QTextEdit::canInsertFromMimeData(source));
}

void ComposerTextEdit::insertFromMimeData(const QMimeData* source) {
    // Only the text: markup, pictures and formatting of what was copied stay
    // out. Files and a picture alone are attachments.
    if (source == nullptr) {
        return;
    }
    if (PastedAttachments pasted = pasted_attachments(*source); !pasted.empty()) {
        Q_EMIT attachments_pasted(pasted);
        return;
    }
    if (source->hasText()) {
        insertPlainText(source->text());
    } else if (source->hasHtml()) {
        QString text = QTextDocumentFragment::fromHtml(source->html()).toPlainText();
        text.remove(QChar::ObjectReplacementCharacter); // pictures
        insertPlainText(text);
    }
}
