#pragma once

// QTEST_MAIN for the tests that record sound: once the test object and the
// application are gone, the process ends as the client's does
// (app/application/process_exit.h), without Qt Multimedia's exit-time
// teardown.

#include "app/application/process_exit.h"

#include <QApplication>
#include <QTest>

#define AUDIO_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char** argv) {                                                              \
        end_process([&] {                                                                          \
            QApplication app(argc, argv);                                                          \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
            TestObject test;                                                                       \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&test, argc, argv);                                                \
        }());                                                                                      \
    }
