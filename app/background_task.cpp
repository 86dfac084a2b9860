#include "app/background_task.h"

#include "app/utils/diag.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThreadPool>
#include <exception>
#include <unordered_map>

namespace background_task_detail {
namespace {

// Tasks started and not yet finished. The pool's runnable holds another
// reference, so a task outlives both its run and its delivery, whichever ends last.
std::unordered_map<Task*, std::shared_ptr<Task>>& registry() {
    static std::unordered_map<Task*, std::shared_ptr<Task>> tasks;
    return tasks;
}

bool receiver_gone(const Task& task) {
    return task.bound && task.receiver.isNull();
}

// A callback runs from the event loop, where an exception would end the
// client; it is reported in one line and the task goes on to its end.
template <typename Callback> void call_guarded(const char* which, Callback&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        diag(QStringLiteral("BackgroundTask"), which, "callback failed:", e.what());
    } catch (...) {
        diag(QStringLiteral("BackgroundTask"), which,
             "callback failed with a non-standard exception");
    }
}

void deliver_outcome(const std::shared_ptr<Task>& task) {
    if (receiver_gone(*task)) {
        return;
    }
    if (task->error) {
        if (task->on_error) {
            call_guarded("on_error", [&] { task->on_error(task->error); });
        }
    } else if (task->on_result) {
        call_guarded("on_result", [&] { task->on_result(task->value); });
    }
}

void deliver_finished(const std::shared_ptr<Task>& task) {
    struct Detach {
        std::shared_ptr<Task> task;
        ~Detach() {
            task->finished = true;
            task->on_result = nullptr;
            task->on_error = nullptr;
            task->on_finished = nullptr;
            task->value.reset();
            registry().erase(task.get());
        }
    } detach{task};
    // A failing end callback must not keep the task registered either.
    if (!receiver_gone(*task) && task->on_finished) {
        call_guarded("on_finished", [&] { task->on_finished(); });
    }
}

class TaskRunnable final : public QRunnable {
public:
    explicit TaskRunnable(std::shared_ptr<Task> task)
        : task_(std::move(task)) {
        setAutoDelete(true);
    }

    void run() override {
        try {
            task_->value = task_->fn();
        } catch (...) {
            task_->error = std::current_exception();
        }
        task_->fn = nullptr;
        QObject* home = QCoreApplication::instance();
        std::shared_ptr<Task> task = task_;
        // Two queued events to the same GUI-thread object keep their order.
        QMetaObject::invokeMethod(
            home, [task] { deliver_outcome(task); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            home, [task] { deliver_finished(task); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Task> task_;
};

} // namespace

std::shared_ptr<BackgroundTask> start(std::shared_ptr<Task> task, QThreadPool* pool) {
    registry().emplace(task.get(), task);
    auto handle = std::make_shared<BackgroundTask>(task);
    (pool != nullptr ? pool : QThreadPool::globalInstance())->start(new TaskRunnable(task));
    return handle;
}

} // namespace background_task_detail

bool BackgroundTask::is_finished() const {
    return task_->finished;
}

int active_task_count() {
    return static_cast<int>(background_task_detail::registry().size());
}
