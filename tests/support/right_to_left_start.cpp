// Every test runs in the direction the client runs in. Linked into each test
// on its own: a start-up hook that nothing calls by name.

#include "app/application/startup.h"

#include <QApplication>

namespace {

void start_right_to_left() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        apply_application_direction(*app);
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start_right_to_left)
