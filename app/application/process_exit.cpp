#include "app/application/process_exit.h"

#include <cstdio>
#include <cstdlib>

// VARZANO_LEAK_CHECK: the build has LeakSanitizer (set by CMake).
#ifdef VARZANO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

void end_process(int status) {
    std::fflush(nullptr);
#ifdef VARZANO_LEAK_CHECK
    // Ends the process itself when it finds a leak, as at exit.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

bool end_process_checks_leaks() {
#ifdef VARZANO_LEAK_CHECK
    return true;
#else
    return false;
#endif
}
