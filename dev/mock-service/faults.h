#pragma once

// Fault injection for tests: per-action latency, a stall (the action is
// carried out and then its reply held back), a forced HTTP status,
// a body that is not JSON, JSON that is not an object, a dropped
// connection, and `sync` answering 404
// as if the server had no such action. "*" stands for every action.
// Set by command-line flags and by the control endpoint, both through the
// same JSON form (see apply).

#include <QJsonObject>
#include <QString>
#include <map>
#include <mutex>
#include <set>

namespace mock {

struct FaultPlan {
    int latency_ms = 0; // before the action is carried out
    int stall_ms = 0;   // after the action is carried out, before its reply
    int status = 0;     // 0: no forced status
    bool invalid_json = false;
    bool not_object = false;
    bool drop = false;
};

class Faults {
public:
    FaultPlan plan_for(const QString& action) const;
    bool sync_unsupported() const;

    // {"reset": true, "latency_ms": {"messages": 800}, "stall_ms": {"send": 3000},
    //  "status": {"badge": 500},
    //  "invalid_json": {"conversations": true}, "not_object": {"send": true},
    //  "drop": {"ping": true},
    //  "sync_404": true}; a 0 or false entry removes that fault. Returns an
    // error text, empty when everything was understood (nothing is changed
    // when it returns an error).
    QString apply(const QJsonObject& request);
    QJsonObject to_json() const;

private:
    mutable std::mutex mutex_;
    std::map<QString, int> latency_;
    std::map<QString, int> stall_;
    std::map<QString, int> status_;
    std::set<QString> invalid_json_;
    std::set<QString> not_object_;
    std::set<QString> drop_;
    bool sync_404_ = false;
};

} // namespace mock
