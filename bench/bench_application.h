#pragma once

// A benchmark's application: on the offscreen platform unless one is named,
// in a home of its own, with the client's look.

#include "support/isolation.h"
#include "support/page_look.h"

#include <QApplication>

class BenchApplication {
public:
    BenchApplication(int& argc, char** argv)
        : app_(offscreen_unless_named(argc), argv) {
        use_application_look();
    }

    QApplication& app() { return app_; }

private:
    static int& offscreen_unless_named(int& argc) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return argc;
    }

    QApplication app_;
    IsolatedEnvironment env_;
};
