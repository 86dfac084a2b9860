/*
 * Starts one load on a worker thread at the first request and queues the callbacks that arrive
 * before it ends; the completion step stores the checker, then runs the queue in order of arrival.
 * The shared state has no lock, so requests and completion must run on the same thread.
 */
#include "app/spelling/shared_spell_checker.h"

#include "app/background_task.h"
#include "app/spelling/spell_checker.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <utility>

namespace {

struct Waiting {
    QPointer<QObject> receiver;
    std::function<void(SpellChecker&)> ready;
};

struct Shared {
    std::shared_ptr<SpellChecker> checker;
    bool loading = false;
    QList<Waiting> waiting;
};

Shared& shared() {
    static Shared state;
    return state;
}

} // namespace

void with_shared_spell_checker(QObject* receiver, std::function<void(SpellChecker&)> ready) {
    Shared& state = shared();
    if (state.checker) {
        ready(*state.checker);
        return;
    }
    state.waiting.append({receiver, std::move(ready)});
    if (state.loading) {
        return;
    }
    state.loading = true;
    run_in_thread(
        nullptr, [] { return std::make_shared<SpellChecker>(); },
        [](std::shared_ptr<SpellChecker>& checker) {
            Shared& loaded = shared();
            loaded.checker = checker;
            // Emptied before the callbacks run, so one that asks for the checker again cannot
            // alter the list being walked.
            const QList<Waiting> waiting = std::exchange(loaded.waiting, {});
            for (const Waiting& w : waiting) {
                if (w.receiver) {
                    w.ready(*checker);
                }
            }
        });
}
