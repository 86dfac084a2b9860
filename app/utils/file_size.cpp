/*
 * Formats a byte count in binary units with printf rounding.
 */
#include "app/utils/file_size.h"

#include <cstdio>

namespace {

QString fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return QString::fromLatin1(buffer);
}

} // namespace

QString human_file_size(qint64 bytes) {
    if (bytes < 1024) {
        return QString::number(bytes) + QStringLiteral(" B");
    }
    if (bytes < 1024 * 1024) {
        // The unit is chosen before rounding, so 1048575 bytes show as "1024 KB", not "1.0 MB".
        return fixed(double(bytes) / 1024.0, 0) + QStringLiteral(" KB");
    }
    return fixed(double(bytes) / (1024.0 * 1024.0), 1) + QStringLiteral(" MB");
}
