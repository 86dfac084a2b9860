#pragma once

// What the style sheet's builders share: a colour as text and one rule.

#include <QString>
#include <QStringList>

namespace style_rules {

inline QString c(const char* colour) {
    return QString::fromLatin1(colour);
}

// "selector { a; b; }" and a line break.
inline QString rule(const QString& selector, const QStringList& declarations) {
    return selector + QStringLiteral(" { ") + declarations.join(QStringLiteral("; ")) +
           QStringLiteral("; }\n");
}

} // namespace style_rules
