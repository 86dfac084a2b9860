/*
 * Measures how responsive the GUI thread is and prints the results as diagnostic lines.
 * start_probe creates a StallMeter and a ShownWatcher as children of the application, and connects
 * focus changes and the termination request. The stall meter works alone from its own timer, while
 * the probe_ functions are called from outside and either queue message ids for the watcher or
 * print at once. The pointer in shown_watcher() doubles as the "probe is running" flag, so before
 * start_probe those functions return without doing anything.
 */
#include "app/diagnostics/probe.h"

#include "app/config.h"
#include "app/platform/native.h"
#include "app/readers/json_values.h"
#include "app/utils/diag.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

// Nanoseconds in, milliseconds out with one decimal: 7250000 gives about "7.2" or "7.3", 12000000
// gives "12.0".
QString ms_text(qint64 ns) {
    return QString::number(double(ns) / 1e6, 'f', 1);
}

// A repeating timer on the GUI thread that notes how late each tick arrives. A thread busy
// elsewhere cannot run the tick, so the delay shows up as lateness.
class StallMeter : public QObject {
public:
    StallMeter(int window_ms, QObject* parent)
        : QObject(parent)
        , window_ns_(qint64(window_ms) * 1000000) {
        // A coarse timer may drift by some percent of its interval, which would be counted as
        // lateness.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(PROBE_TICK_MS);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        clock_.start();
        // The baselines are taken before the timer starts, so the first tick has something to be
        // compared with.
        last_ = window_start_ = clock_.nsecsElapsed();
        const native::ThreadUsage usage = native::thread_usage();
        last_cpu_ = usage.cpu_ns;
        last_preemptions_ = usage.involuntary_switches;
        timer_.start();
    }

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        const native::ThreadUsage usage = native::thread_usage();
        const qint64 cpu = usage.cpu_ns;
        const qint64 preemptions = usage.involuntary_switches;
        // Time since the last tick beyond the interval: with a 5 ms tick, a gap of 12 ms counts as
        // 7 ms late. A tick that comes early counts as 0, not as a negative value.
        const qint64 late = std::max<qint64>(0, now - last_ - qint64(PROBE_TICK_MS) * 1000000);
        lateness_.push_back(late);
        // Work done on this thread since the last tick: a late tick with
        // little of it, taken off its CPU meanwhile, was the machine's doing.
        busy_max_ = std::max(busy_max_, cpu - last_cpu_);
        // With >= a tie goes to the newer tick, and even a window in which no tick was late
        // records the figures of a tick.
        if (late >= worst_late_) {
            worst_late_ = late;
            worst_busy_ = cpu - last_cpu_;
            worst_preempted_ = preemptions - last_preemptions_;
        }
        last_ = now;
        last_cpu_ = cpu;
        last_preemptions_ = preemptions;
        // Checked only on a tick, so a window runs a little over its length, and a long stall
        // stretches it; the line prints the real length.
        if (now - window_start_ >= window_ns_) {
            report(now);
        }
    }

    void report(qint64 now) {
        std::vector<qint64> sorted = lateness_;
        // For 2000 ticks this is index 1980. The index stays below the size for any filled list,
        // and tick() adds an entry before it calls report().
        const auto p99 = sorted.begin() + qsizetype(sorted.size() * 99 / 100);
        // Puts only the element at p99 in its sorted place, which is cheaper than a full sort.
        std::nth_element(sorted.begin(), p99, sorted.end());
        const qint64 max = *std::max_element(lateness_.begin(), lateness_.end());
        // The window's nanoseconds are divided by 1000 first, so ms_text yields seconds:
        // 10000000000 ns prints as "10.0".
        diag("Probe", "stall", "max_ms=" + ms_text(max), "p99_ms=" + ms_text(*p99),
             "busy_max_ms=" + ms_text(busy_max_), "ticks=" + QString::number(lateness_.size()),
             "window_s=" + ms_text((now - window_start_) / 1000),
             "worst_busy_ms=" + ms_text(worst_busy_),
             "worst_preempted=" + QString::number(worst_preempted_));
        lateness_.clear();
        // Only the window's figures restart. The last_ values stay, so the next tick is still
        // measured from this one.
        busy_max_ = worst_late_ = worst_busy_ = worst_preempted_ = 0;
        window_start_ = now;
    }

    const qint64 window_ns_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 window_start_ = 0;
    qint64 last_cpu_ = 0;
    qint64 last_preemptions_ = 0;
    qint64 busy_max_ = 0;
    // The latest tick of the window: its CPU time and involuntary switches.
    qint64 worst_late_ = 0;
    qint64 worst_busy_ = 0;
    qint64 worst_preempted_ = 0;
    std::vector<qint64> lateness_;
};

// Prints the messages added to a view at its first paint after them.
class ShownWatcher : public QObject {
public:
    using QObject::QObject;

    // Queues the id until the view's next paint. A scroll area draws its content on its viewport,
    // so that is the widget to watch; the filter is installed once per widget.
    void added(QWidget* view, qint64 id) {
        QWidget* target = view;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) {
            target = area->viewport();
        }
        if (!watched_.contains(target)) {
            target->installEventFilter(this);
            watched_.insert(target, {});
        }
        watched_[target].push_back(id);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto it = watched_.find(watched);
            // Paints with nothing queued print nothing, so an id is reported once for each time it
            // was added.
            if (it != watched_.end() && !it->empty()) {
                // One time for the whole batch, taken as the paint event arrives, before the
                // widget handles it.
                const QString at = QString::number(QDateTime::currentMSecsSinceEpoch());
                for (const qint64 id : *it) {
                    diag("Probe", "shown", "message=" + QString::number(id), "at_ms=" + at);
                }
                it->clear();
            }
        } else if (event->type() == QEvent::Destroy) {
            watched_.remove(watched);
        }
        // The watcher only looks on; returning true would swallow the event and the widget would
        // not paint.
        return false;
    }

private:
    QHash<QObject*, std::vector<qint64>> watched_;
};

// Climbs from the widget until the parent is a stacked widget; with nested stacks the innermost
// page is the one named.
QString focus_page(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr) {
            return QString::fromLatin1(w->metaObject()->className());
        }
    }
    return QStringLiteral("-");
}

void print_focus(const QWidget* now) {
    if (now == nullptr) {
        diag("Probe", "focus", "name=-");
        return;
    }
    // An unnamed widget goes by its nearest named holder: "passwordField/QLineEdit".
    QString name = now->objectName();
    if (name.isEmpty()) {
        const QWidget* holder = now->parentWidget();
        while (holder != nullptr && holder->objectName().isEmpty()) {
            holder = holder->parentWidget();
        }
        // With no named holder at all the name reads "-/QLineEdit".
        name = (holder != nullptr ? holder->objectName() : QStringLiteral("-")) + u'/' +
               QString::fromLatin1(now->metaObject()->className());
    }
    diag("Probe", "focus", "name=" + name,
         "class=" + QString::fromLatin1(now->metaObject()->className()), "page=" + focus_page(now));
}

// Null until start_probe sets it, and null again once the application has deleted the watcher, so
// late calls find the probe off.
QPointer<ShownWatcher>& shown_watcher() {
    static QPointer<ShownWatcher> watcher;
    return watcher;
}

} // namespace

bool probe_enabled() {
    return truthy_setting(environment_value(PROBE_VARIABLE));
}

void start_probe(QApplication& app) {
    // The second test makes a repeated call harmless: no second meter and no doubled focus lines.
    if (!probe_enabled() || shown_watcher()) {
        return;
    }
    const auto window = environment_value(PROBE_WINDOW_VARIABLE);
    // Text that is not a number reads as 0 and is raised to 100 ms, as is any smaller value; the
    // default applies only when the variable is unset.
    const int window_ms = window ? std::max(100, window->toInt()) : PROBE_WINDOW_MS;
    new StallMeter(window_ms, &app);
    shown_watcher() = new ShownWatcher(&app);
    QObject::connect(&app, &QApplication::focusChanged, shown_watcher(),
                     [](QWidget*, QWidget* now) { print_focus(now); });
    // quit() ends the event loop, so the code after it still runs, unlike with a killed process.
    native::on_termination_request([] {
        diag("Probe", "terminated");
        QCoreApplication::quit();
    });
    diag("Probe", "started", "tick_ms=" + QString::number(PROBE_TICK_MS),
         "window_ms=" + QString::number(window_ms));
}

void probe_message_added(QWidget* view, qint64 message_id) {
    if (!shown_watcher() || view == nullptr) {
        return;
    }
    shown_watcher()->added(view, message_id);
}

void probe_messages_added(QWidget* view, const QList<QJsonObject>& messages) {
    if (!shown_watcher()) {
        return;
    }
    for (const QJsonObject& message : messages) {
        // The null check on `view` is left to probe_message_added.
        probe_message_added(view, safe_int(message.value(QLatin1String("id"))));
    }
}

void probe_pill_painted(qint64 message_id, const QString& text) {
    if (!shown_watcher()) {
        return;
    }
    diag("Probe", "pill", "message=" + QString::number(message_id), "text=" + text);
}
