#pragma once

// What the kit's widgets hold for a text they show.

#include "app/utils/direction_runs.h"

#include <QChar>
#include <QString>
#include <QTextDocument>
#include <QWidget>

// A label's or a box's text: the text inside a first-strong isolate, its
// Latin runs after Persian letters in isolates of their own; nothing for an
// empty text.
inline QString shown(const QString& content) {
    return content.isEmpty() ? content
                             : QChar(0x2068) + isolate_left_to_right_runs(content) + QChar(0x2069);
}

// The characters a tooltip puts on screen: rich text is read the way Qt's
// tooltip reads it.
inline QString shown_tooltip(const QWidget& widget) {
    const QString tip = widget.toolTip();
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
