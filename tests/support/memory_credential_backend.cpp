/*
 * Keeps secrets in a map keyed by service and user, with a switch that makes the store's interface
 * report failure. One mutex guards both the map and the switch, so a test may flip it while
 * another thread uses the store.
 */
#include "support/memory_credential_backend.h"

#include <QMutexLocker>

CredentialBackend::ReadResult MemoryCredentialBackend::read(const QString& service,
                                                            const QString& user) {
    QMutexLocker lock(&mutex_);
    // Comes before the lookup, so a failing store never reports a missing entry as such.
    if (failing_) {
        return {ReadStatus::Failure, {}};
    }
    const auto it = entries_.constFind({service, user});
    if (it == entries_.constEnd()) {
        return {ReadStatus::NoEntry, {}};
    }
    return {ReadStatus::Found, *it};
}

bool MemoryCredentialBackend::write(const QString& service, const QString& user,
                                    const QString& secret) {
    QMutexLocker lock(&mutex_);
    if (failing_) {
        return false;
    }
    // Replaces the secret if the pair already has one.
    entries_.insert({service, user}, secret);
    return true;
}

CredentialBackend::RemoveStatus MemoryCredentialBackend::remove(const QString& service,
                                                                const QString& user) {
    QMutexLocker lock(&mutex_);
    if (failing_) {
        return RemoveStatus::Failure;
    }
    // The map counts what it removed, 0 or 1, because each key is held once.
    return entries_.remove({service, user}) > 0 ? RemoveStatus::Removed : RemoveStatus::NoEntry;
}

// Ignores the failure switch, as put does, so a test can inspect or plant entries while the store
// fails for its users.
std::optional<QString> MemoryCredentialBackend::secret(const QString& service,
                                                       const QString& user) const {
    QMutexLocker lock(&mutex_);
    const auto it = entries_.constFind({service, user});
    if (it == entries_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void MemoryCredentialBackend::put(const QString& service, const QString& user,
                                  const QString& secret) {
    QMutexLocker lock(&mutex_);
    entries_.insert({service, user}, secret);
}

void MemoryCredentialBackend::set_failing(bool failing) {
    QMutexLocker lock(&mutex_);
    failing_ = failing;
}
