#pragma once

// Turning a fuzzer's bytes into the inputs of a parser.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Splits at the first NUL: two independent texts from one input.
inline std::pair<QByteArray, QByteArray> split(const QByteArray& input) {
    const qsizetype nul = input.indexOf('\0');
    if (nul < 0) {
        return {input, QByteArray()};
    }
    return {input.left(nul), input.mid(nul + 1)};
}

// Empty input stands for an absent value.
inline std::optional<QString> optional_text(const QByteArray& input) {
    if (input.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromUtf8(input);
}

// A failed check: abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            __builtin_trap();                                                                      \
        }                                                                                          \
    } while (0)

} // namespace fuzz
