// Every test process ends as the client does (see process_exit.h): after the
// application has gone, without the libraries' exit-time destructors, whose
// PulseAudio teardown in Qt 6.4 can abort a process that used sound. Linked
// into each test on its own: a start-up hook that nothing calls by name.

#include "app/application/process_exit.h"

#include <QCoreApplication>
#include <cstdlib>

namespace {

#ifdef __GLIBC__
void end_with(int status, void*) {
    end_process(status);
}

// Registered once the application has gone, so it runs before the destructors
// of every static object made while it lived.
void end_at_exit() {
    on_exit(end_with, nullptr);
}
#endif

void install() {
#ifdef __GLIBC__
    qAddPostRoutine(end_at_exit);
#endif
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
