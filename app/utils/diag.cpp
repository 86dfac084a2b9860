/*
 * Builds tagged lines and writes them to standard output as UTF-8.
 */
#include "app/utils/diag.h"

#include <cstdio>

void print_line(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    // The byte count is passed along, so an embedded NUL does not end the line early.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void diag_items(const QString& tag, const QStringList& items) {
    QString line = QLatin1Char('[') + tag + QLatin1Char(']');
    for (const QString& item : items) {
        line += QLatin1Char(' ') + item;
    }
    print_line(line);
}
