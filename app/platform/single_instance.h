#pragma once

// One instance per user session. The platform layer marks the running
// instance (a named mutex on Windows, a lock file elsewhere); a second start
// brings the first one's window to the front and ends.

#include "app/platform/native.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

extern const QString SINGLE_INSTANCE_MUTEX_NAME;
// Titles a second start looks for, in order.
extern const QStringList WINDOW_TITLE_CANDIDATES;

using SingleInstanceError = native::InstanceError;

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // Throws SingleInstanceError when the guard cannot be created.
    explicit SingleInstanceGuard(const QString& mutex_name, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    bool already_running() const { return marker_->already_running(); }
    bool is_open() const { return marker_->is_open(); }

public Q_SLOTS:
    // A second call does nothing.
    void close();

private:
    std::unique_ptr<native::InstanceMarker> marker_;
};

// Brings the running instance's window to the front; best effort.
void activate_existing_varzano_window(const QString& mutex_name = SINGLE_INSTANCE_MUTEX_NAME);

// Restores, raises and activates this process's top-level window whose title
// is one of the candidates. Returns whether one was found.
bool activate_own_window();
