#pragma once

// Texts a hostile server sends to break a layout.

#include <QChar>
#include <QString>

// `base` with `count` combining marks stacked above and below its last letter.
inline QString stacked_marks(const QString& base, int count) {
    QString text = base;
    for (int i = 0; i < count; ++i) {
        text += QChar(char16_t((i % 2 ? 0x0300 : 0x0316) + i % 20));
    }
    return text;
}
