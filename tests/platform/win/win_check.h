#pragma once

// A tiny check harness for the Win32 layer's tests, which run under Wine
// without Qt.

#include <cstdio>

inline int g_failures = 0;
inline int g_passes = 0;

#define WIN_CHECK(cond)                                                                            \
    do {                                                                                           \
        if (cond) {                                                                                \
            ++g_passes;                                                                            \
        } else {                                                                                   \
            ++g_failures;                                                                          \
            std::printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #cond);                            \
        }                                                                                          \
    } while (0)

inline int win_check_summary(const char* name) {
    std::printf("%s: %d passed, %d failed\n", name, g_passes, g_failures);
    return g_failures == 0 ? 0 : 1;
}
