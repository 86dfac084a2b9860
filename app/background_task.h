#pragma once

// Runs one blocking function on Qt's global thread pool and hands its outcome
// back on the GUI thread, always through the event queue: exactly one of
// on_result / on_error, then on_finished. A task bound to a receiver skips its
// callbacks when the receiver has been destroyed meanwhile; either way the
// registry lets go of the task once its end has been delivered.

#include <QObject>
#include <QPointer>
#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace background_task_detail {
struct Task;
}

// What run_in_thread returns; callers may keep it to know a task is running.
class BackgroundTask {
public:
    explicit BackgroundTask(std::shared_ptr<background_task_detail::Task> task)
        : task_(std::move(task)) {}
    bool is_finished() const;

private:
    std::shared_ptr<background_task_detail::Task> task_;
};

namespace background_task_detail {

struct Task {
    std::function<std::any()> fn;
    std::function<void(std::any&)> on_result;
    std::function<void(std::exception_ptr)> on_error;
    std::function<void()> on_finished;
    QPointer<QObject> receiver;
    bool bound = false;
    // Written on the pool thread before the result event is posted; read on
    // the GUI thread after it has been delivered.
    std::any value;
    std::exception_ptr error;
    bool finished = false;
};

std::shared_ptr<BackgroundTask> start(std::shared_ptr<Task> task, QThreadPool* pool);

} // namespace background_task_detail

// Number of tasks started and not yet delivered to their end.
int active_task_count();

template <typename Fn, typename OnResult = std::nullptr_t, typename OnError = std::nullptr_t,
          typename OnFinished = std::nullptr_t>
std::shared_ptr<BackgroundTask>
run_in_thread(QObject* receiver, Fn fn, OnResult on_result = nullptr, OnError on_error = nullptr,
              OnFinished on_finished = nullptr, QThreadPool* pool = nullptr) {
    using R = std::invoke_result_t<Fn>;
    auto task = std::make_shared<background_task_detail::Task>();
    if constexpr (std::is_void_v<R>) {
        task->fn = [fn = std::move(fn)]() mutable -> std::any {
            fn();
            return {};
        };
        if constexpr (!std::is_null_pointer_v<OnResult>) {
            task->on_result = [cb = std::move(on_result)](std::any&) mutable { cb(); };
        }
    } else {
        task->fn = [fn = std::move(fn)]() mutable -> std::any { return std::any(fn()); };
        if constexpr (!std::is_null_pointer_v<OnResult>) {
            task->on_result = [cb = std::move(on_result)](std::any& v) mutable {
                cb(std::any_cast<R&>(v));
            };
        }
    }
    if constexpr (!std::is_null_pointer_v<OnError>) {
        task->on_error = std::move(on_error);
    }
    if constexpr (!std::is_null_pointer_v<OnFinished>) {
        task->on_finished = std::move(on_finished);
    }
    task->receiver = receiver;
    task->bound = receiver != nullptr;
    return background_task_detail::start(std::move(task), pool);
}
