/*
 * Runs small functions through run_in_thread and checks which callbacks come back, in what order,
 * on which thread and with what left in active_task_count(). The callbacks capture test locals by
 * reference, so each test waits in a QTRY macro before those locals go out of scope. That wait
 * also runs the event loop, which delivery depends on. The count is shared between the tests, so a
 * task left behind by one would upset the zero checks of the next.
 */
#include "app/background_task.h"
#include "support/stdout_capture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

// Records each callback with the thread it ran on.
struct Journal {
    std::vector<QString> events;
    // Set once and never reset, so a single check at the end of a test covers every event noted
    // before it.
    bool off_gui_thread = false;

    void note(const QString& event) {
        events.push_back(event);
        // The application object lives on the thread that created it, which is the GUI thread here
        // even though QTEST_GUILESS_MAIN opens no GUI.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            off_gui_thread = true;
        }
    }
};

class BackgroundTaskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void result_then_finished_on_the_gui_thread() {
        Journal j;
        run_in_thread(
            nullptr, [] { return 41 + 1; }, [&](int v) { j.note("result " + QString::number(v)); },
            [&](std::exception_ptr) { j.note("error"); }, [&] { j.note("finished"); });
        // QTRY_COMPARE keeps processing events until the values match or its timeout passes. Both
        // sides must have the same type, hence the size_t.
        QTRY_COMPARE(j.events.size(), size_t(2));
        QCOMPARE(j.events[0], QString("result 42"));
        QCOMPARE(j.events[1], QString("finished"));
        QVERIFY(!j.off_gui_thread);
        QCOMPARE(active_task_count(), 0);
    }

    void error_then_finished_and_no_result() {
        Journal j;
        QString message;
        // The explicit int return type is needed: a lambda that only throws would deduce void,
        // which would not fit a result callback taking an int.
        run_in_thread(
            nullptr, []() -> int { throw std::runtime_error("boom"); },
            [&](int) { j.note("result"); },
            [&](std::exception_ptr e) {
                j.note("error");
                try {
                    // An exception_ptr can only be examined by rethrowing it. Catching
                    // std::runtime_error shows that the type survived the change of thread; with
                    // another type, message would stay empty and the last comparison would fail.
                    std::rethrow_exception(e);
                } catch (const std::runtime_error& err) {
                    message = err.what();
                }
            },
            [&] { j.note("finished"); });
        QTRY_COMPARE(j.events.size(), size_t(2));
        QCOMPARE(j.events[0], QString("error"));
        QCOMPARE(j.events[1], QString("finished"));
        QCOMPARE(message, QString("boom"));
    }

    void void_and_null_results_still_reach_on_result() {
        Journal j;
        run_in_thread(
            nullptr, [] {}, [&] { j.note("void result"); });
        run_in_thread(
            nullptr, []() -> std::shared_ptr<int> { return nullptr; },
            [&](const std::shared_ptr<int>& v) { j.note(v ? "value" : "null result"); });
        QTRY_COMPARE(j.events.size(), size_t(2));
        // The two tasks run independently, so their results may come in either order and are
        // searched for instead of compared by index.
        QVERIFY(std::find(j.events.begin(), j.events.end(), "void result") != j.events.end());
        QVERIFY(std::find(j.events.begin(), j.events.end(), "null result") != j.events.end());
    }

    void no_callbacks_leave_an_empty_registry() {
        std::atomic<bool> ran{false};
        auto task = run_in_thread(nullptr, [&] { ran = true; });
        // Relies on the task staying counted until the event loop runs, however quickly its
        // function ends; nothing has processed events since the start.
        QVERIFY(active_task_count() >= 1);
        QTRY_VERIFY(task->is_finished());
        QVERIFY(ran);
        QCOMPARE(active_task_count(), 0);
    }

    // A callback that throws must not escape the event loop, which would end
    // the client: one line says so, and the task still reaches its end.
    void throwing_callback_is_reported_and_the_end_still_comes_data() {
        // task_fails picks the callback that runs and standard picks what it throws. In the first
        // row the function returns 1, on_result throws a runtime_error, and the expected line ends
        // with its text, "bad result".
        QTest::addColumn<bool>("task_fails");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("line");
        QTest::newRow("on_result throws")
            << false << true << "[BackgroundTask] on_result callback failed: bad result";
        QTest::newRow("on_error throws")
            << true << true << "[BackgroundTask] on_error callback failed: bad error";
        QTest::newRow("something that is no exception")
            << false << false
            << "[BackgroundTask] on_result callback failed with a non-standard exception";
    }
    void throwing_callback_is_reported_and_the_end_still_comes() {
        QFETCH(bool, task_fails);
        QFETCH(bool, standard);
        QFETCH(QString, line);
        StdoutCapture out;
        bool finished = false;
        const auto raise = [standard](const char* what) {
            if (standard) {
                throw std::runtime_error(what);
            }
            // An int carries no what() text, so the expected line for this row can only say that
            // the exception was non-standard.
            throw 42;
        };
        run_in_thread(
            nullptr,
            [task_fails] {
                if (task_fails) {
                    throw std::runtime_error("task failed");
                }
                return 1;
            },
            [&](int) { raise("bad result"); }, [&](std::exception_ptr) { raise("bad error"); },
            [&] { finished = true; });
        QTRY_VERIFY(finished);
        QCOMPARE(active_task_count(), 0);
        // Other output is filtered out, and comparing the whole list also proves that the failure
        // was reported exactly once.
        QCOMPARE(
            out.text().split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("[BackgroundTask]")),
            QStringList{line});
    }

    void failing_on_finished_still_detaches() {
        StdoutCapture out;
        bool finished_called = false;
        run_in_thread(
            nullptr, [] { return 1; }, [](int) {}, nullptr,
            [&] {
                // Set before the throw, otherwise the wait below would never see that the callback
                // had run.
                finished_called = true;
                throw std::runtime_error("callback failed");
            });
        QTRY_VERIFY(finished_called);
        QCOMPARE(active_task_count(), 0);
        QCOMPARE(
            out.text().split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral("[BackgroundTask]")),
            QStringList{"[BackgroundTask] on_finished callback failed: callback failed"});
    }

    void outcomes_arrive_in_finishing_order() {
        std::vector<QString> order;
        std::atomic<bool> release_slow{false};
        run_in_thread(
            nullptr,
            [&] {
                // Holds the first task until the second one's callback has run, so the finishing
                // order is the reverse of the starting order without depending on timing. Both
                // functions must be able to run at once: if the fast one had to queue behind this
                // loop, neither would end.
                while (!release_slow) {
                    QThread::msleep(1);
                }
                return QString("slow");
            },
            [&](const QString& v) { order.push_back(v); });
        run_in_thread(
            nullptr, [] { return QString("fast"); },
            [&](const QString& v) {
                order.push_back(v);
                // Released only after "fast" is recorded, so "slow" cannot get into the list
                // first.
                release_slow = true;
            });
        QTRY_COMPARE(order.size(), size_t(2));
        QCOMPARE(order[0], QString("fast"));
        QCOMPARE(order[1], QString("slow"));
    }

    void delivery_waits_for_the_event_loop_even_when_fn_is_done() {
        bool delivered = false;
        std::atomic<bool> done{false};
        run_in_thread(
            nullptr, [&] { done = true; }, [&] { delivered = true; });
        // The function has ended on the pool, but nothing may run until the
        // GUI thread goes back to its event loop.
        while (!done) {
            QThread::msleep(1); // deliberately not processing events
        }
        // done is set inside the function, slightly before it returns. The extra pause gives the
        // pool time to hand over the outcome, so that an early delivery would show.
        QThread::msleep(20);
        QVERIFY(!delivered);
        QTRY_VERIFY(delivered);
    }

    void destroyed_receiver_skips_callbacks_and_cleans_up() {
        auto* receiver = new QObject;
        bool called = false;
        std::atomic<bool> release{false};
        auto task = run_in_thread(
            receiver,
            [&] {
                while (!release) {
                    QThread::msleep(1);
                }
                return 7;
            },
            [&, receiver](int) {
                called = true;
                receiver->setObjectName("touched"); // would be a use after free
            },
            nullptr, [&] { called = true; });
        // Deleted while the function is still held in its loop, so the receiver is certainly gone
        // before there is a result to deliver.
        delete receiver;
        release = true;
        // No callback will announce the end here, so the test keeps the task and asks it directly.
        QTRY_VERIFY(task->is_finished());
        QVERIFY(!called);
        QCOMPARE(active_task_count(), 0);
    }
};

QTEST_GUILESS_MAIN(BackgroundTaskTest)
#include "test_background_task.moc"
