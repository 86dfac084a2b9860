#include "app/background_task.h"

#include "app/utils/diag.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRunnable>
#include <QThreadPool>
#include <exception>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#define VARZANO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARZANO_TSAN 1
#endif
#endif
#if defined(VARZANO_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace background_task_detail {
namespace {

// Qt hands a runnable to a pool thread, and a posted event to its thread,
// under locks of its own, which ThreadSanitizer cannot see in an
// uninstrumented Qt; without these marks every task's captures would look
// racy in a ThreadSanitizer build.
void handed_over([[maybe_unused]] void* what) {
#if defined(VARZANO_TSAN)
    __tsan_release(what);
#endif
}

void taken_over([[maybe_unused]] void* what) {
#if defined(VARZANO_TSAN)
    __tsan_acquire(what);
#endif
}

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

// One step of a task's end on the GUI thread: its outcome, then its finish.
class DeliveryEvent final : public QEvent {
public:
    enum class Step { Outcome, Finished };

    DeliveryEvent(std::shared_ptr<Task> task, Step step)
        : QEvent(kind())
        , task_(std::move(task))
        , step_(step) {}

    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    void deliver() const {
        if (step_ == Step::Outcome) {
            deliver_outcome(task_);
        } else {
            deliver_finished(task_);
        }
    }

private:
    std::shared_ptr<Task> task_;
    Step step_;
};

// Lives on the GUI thread; the pool threads post every task's steps to it,
// and posted events to one object keep their order.
class Delivery final : public QObject {
public:
    static Delivery* on_gui_thread() {
        static auto* const delivery = [] {
            auto* created = new Delivery;
            if (QCoreApplication* app = QCoreApplication::instance()) {
                created->moveToThread(app->thread());
            }
            return created;
        }();
        return delivery;
    }

    void post(const std::shared_ptr<Task>& task, DeliveryEvent::Step step) {
        auto* event = new DeliveryEvent(task, step);
        handed_over(event);
        QCoreApplication::postEvent(this, event);
    }

protected:
    bool event(QEvent* event) override {
        taken_over(event);
        if (event->type() != DeliveryEvent::kind()) {
            return QObject::event(event);
        }
        static_cast<DeliveryEvent*>(event)->deliver();
        return true;
    }
};

class TaskRunnable final : public QRunnable {
public:
    TaskRunnable(std::shared_ptr<Task> task, Delivery* delivery)
        : task_(std::move(task))
        , delivery_(delivery) {
        setAutoDelete(true);
    }

    void run() override {
        taken_over(this);
        try {
            task_->value = task_->fn();
        } catch (...) {
            task_->error = std::current_exception();
        }
        task_->fn = nullptr;
        delivery_->post(task_, DeliveryEvent::Step::Outcome);
        delivery_->post(task_, DeliveryEvent::Step::Finished);
    }

private:
    std::shared_ptr<Task> task_;
    Delivery* delivery_;
};

} // namespace

std::shared_ptr<BackgroundTask> start(std::shared_ptr<Task> task, QThreadPool* pool) {
    registry().emplace(task.get(), task);
    auto handle = std::make_shared<BackgroundTask>(task);
    auto* runnable = new TaskRunnable(task, Delivery::on_gui_thread());
    handed_over(runnable);
    (pool != nullptr ? pool : QThreadPool::globalInstance())->start(runnable);
    return handle;
}

} // namespace background_task_detail

bool BackgroundTask::is_finished() const {
    return task_->finished;
}

int active_task_count() {
    return static_cast<int>(background_task_detail::registry().size());
}
