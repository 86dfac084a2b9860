#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <type_traits>

// Diagnostics are plain lines on standard output: "[Tag] item item …",
// flushed at once so they interleave correctly with other processes' output.
// Control characters (C0, DEL, C1, U+2028/U+2029) are written as escapes
// ("\n", "\r", "\t", "\u001B"), so text from a server never forges a line.

void print_line(const QString& line);
void diag_items(const QString& tag, const QStringList& items);

namespace diag_detail {
inline QString to_text(const QString& v) {
    return v;
}
inline QString to_text(const char* v) {
    return QString::fromUtf8(v);
}
inline QString to_text(const std::string& v) {
    return QString::fromStdString(v);
}
inline QString to_text(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
template <typename T>
requires std::is_arithmetic_v<T> QString to_text(T v) {
    return QString::number(v);
}
} // namespace diag_detail

template <typename... Items> void diag(const QString& tag, const Items&... items) {
    diag_items(tag, QStringList{diag_detail::to_text(items)...});
}
