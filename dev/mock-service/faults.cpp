/*
 * Holds the faults to inject as maps and sets keyed by action name, with "*" as the fallback key,
 * all behind one mutex. A JSON request is merged into copies of that state and stored only if
 * every part of it parses, so readers on other threads get either the old settings or the new
 * ones. A caller asks for the plan of one action and receives a plain copy, which it can act on
 * without holding the lock. The current state can be written out again in the same JSON form.
 */
#include "faults.h"

#include <QJsonArray>

namespace mock {

namespace {

// An exact entry wins over "*": with {"*": 200, "send": 800}, "send" gets 800 and "ping" gets 200.
// The pointer leads into the map, so it may be used only while the caller holds the mutex.
template <typename T> const T* lookup(const std::map<QString, T>& map, const QString& action) {
    auto it = map.find(action);
    if (it == map.end()) {
        it = map.find(QStringLiteral("*"));
    }
    return it == map.end() ? nullptr : &it->second;
}

// Here "*" adds to the named actions: a false entry for one action erases just its own key, and
// "*" still covers it.
bool contains(const std::set<QString>& set, const QString& action) {
    return set.count(action) || set.count(QStringLiteral("*"));
}

// Entries are written to `out` as they are read, so an error can leave it half changed; apply
// therefore passes copies. An absent value changes nothing, while a JSON null is refused as not an
// object.
QString read_numbers(const QJsonValue& value, const char* what, int low, int high,
                     std::map<QString, int>& out) {
    if (value.isUndefined()) {
        return QString();
    }
    if (!value.isObject()) {
        return QStringLiteral("%1 must be an object of action to number").arg(what);
    }
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isDouble()) {
            return QStringLiteral("%1.%2 must be a number").arg(what, it.key());
        }
        // toInt gives -1 for a fraction such as 1.5 or a number beyond int, and the range check
        // then refuses it, since both ranges in use start above 0.
        const int n = it.value().toInt(-1);
        if (n != 0 && (n < low || n > high)) {
            return QStringLiteral("%1.%2 must be 0 or within %3..%4")
                .arg(what, it.key())
                .arg(low)
                .arg(high);
        }
        if (n == 0) {
            out.erase(it.key());
        } else {
            out[it.key()] = n;
        }
    }
    return QString();
}

QString read_flags(const QJsonValue& value, const char* what, std::set<QString>& out) {
    if (value.isUndefined()) {
        return QString();
    }
    if (!value.isObject()) {
        return QStringLiteral("%1 must be an object of action to true/false").arg(what);
    }
    const QJsonObject o = value.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isBool()) {
            return QStringLiteral("%1.%2 must be true or false").arg(what, it.key());
        }
        if (it.value().toBool()) {
            out.insert(it.key());
        } else {
            out.erase(it.key());
        }
    }
    return QString();
}

} // namespace

// One lock spans all the lookups, so the plan never mixes settings from before and after an apply.
FaultPlan Faults::plan_for(const QString& action) const {
    std::lock_guard lock(mutex_);
    FaultPlan plan;
    if (const int* ms = lookup(latency_, action)) {
        plan.latency_ms = *ms;
    }
    if (const int* ms = lookup(stall_, action)) {
        plan.stall_ms = *ms;
    }
    if (const int* status = lookup(status_, action)) {
        plan.status = *status;
    }
    plan.invalid_json = contains(invalid_json_, action);
    plan.not_object = contains(not_object_, action);
    plan.drop = contains(drop_, action);
    return plan;
}

bool Faults::sync_unsupported() const {
    std::lock_guard lock(mutex_);
    return sync_404_;
}

QString Faults::apply(const QJsonObject& request) {
    std::lock_guard lock(mutex_);
    auto latency = latency_;
    auto stall = stall_;
    auto status = status_;
    auto invalid_json = invalid_json_;
    auto not_object = not_object_;
    auto drop = drop_;
    bool sync_404 = sync_404_;
    // Clearing comes before the reads, so one request can replace everything: reset with {"send":
    // 800} under latency_ms leaves that single fault. A reset that is not a boolean counts as
    // false.
    if (request.value("reset").toBool()) {
        latency.clear();
        stall.clear();
        status.clear();
        invalid_json.clear();
        not_object.clear();
        drop.clear();
        sync_404 = false;
    }
    // The first error stops the later reads and is the one returned.
    QString error = read_numbers(request.value("latency_ms"), "latency_ms", 1, 600000, latency);
    if (error.isEmpty()) {
        error = read_numbers(request.value("stall_ms"), "stall_ms", 1, 600000, stall);
    }
    if (error.isEmpty()) {
        error = read_numbers(request.value("status"), "status", 100, 599, status);
    }
    if (error.isEmpty()) {
        error = read_flags(request.value("invalid_json"), "invalid_json", invalid_json);
    }
    if (error.isEmpty()) {
        error = read_flags(request.value("not_object"), "not_object", not_object);
    }
    if (error.isEmpty()) {
        error = read_flags(request.value("drop"), "drop", drop);
    }
    const QJsonValue sync = request.value("sync_404");
    if (error.isEmpty() && !sync.isUndefined()) {
        if (!sync.isBool()) {
            error = QStringLiteral("sync_404 must be true or false");
        } else {
            sync_404 = sync.toBool();
        }
    }
    if (!error.isEmpty()) {
        return error;
    }
    // Nothing past this point can be refused, so the members change together.
    latency_ = std::move(latency);
    stall_ = std::move(stall);
    status_ = std::move(status);
    invalid_json_ = std::move(invalid_json);
    not_object_ = std::move(not_object);
    drop_ = std::move(drop);
    sync_404_ = sync_404;
    return QString();
}

// Feeding this result back to apply with "reset": true added restores the same state.
QJsonObject Faults::to_json() const {
    std::lock_guard lock(mutex_);
    QJsonObject latency;
    for (const auto& [k, v] : latency_) {
        latency.insert(k, v);
    }
    QJsonObject stall;
    for (const auto& [k, v] : stall_) {
        stall.insert(k, v);
    }
    QJsonObject status;
    for (const auto& [k, v] : status_) {
        status.insert(k, v);
    }
    QJsonObject invalid;
    for (const QString& k : invalid_json_) {
        invalid.insert(k, true);
    }
    QJsonObject not_object;
    for (const QString& k : not_object_) {
        not_object.insert(k, true);
    }
    QJsonObject drop;
    for (const QString& k : drop_) {
        drop.insert(k, true);
    }
    return {{"latency_ms", latency},   {"stall_ms", stall},        {"status", status},
            {"invalid_json", invalid}, {"not_object", not_object}, {"drop", drop},
            {"sync_404", sync_404_}};
}

} // namespace mock
