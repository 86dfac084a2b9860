#pragma once

// The single instance outside Windows: a per-user lock file in the session's
// runtime folder marks the running instance (a crashed holder's stale lock is
// taken over), and a local socket beside it lets a second start ask the first
// to bring its window to the front.

#include <QString>

// Per-user name of the lock's and the socket's files for a marker name.
QString local_endpoint_name(const QString& mutex_name);
