#include "app/utils/diag.h"

#include <cstdio>

namespace {

// A line carries text from servers and visitors: a control character in it
// must not start a line of its own or move the terminal's cursor, so each
// is written as a JSON-style escape (the records printed stay valid JSON).
QString escaped_controls(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        if (!control) {
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else {
            out += QLatin1String("\\u") +
                   QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace

void print_line(const QString& line) {
    // One write per line, so lines that threads print at once never mix.
    const QByteArray bytes = escaped_controls(line).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void diag_items(const QString& tag, const QStringList& items) {
    QString line = QLatin1Char('[') + tag + QLatin1Char(']');
    for (const QString& item : items) {
        line += QLatin1Char(' ') + item;
    }
    print_line(line);
}
