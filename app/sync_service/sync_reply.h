#pragma once

#include "app/api/api_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// What a finished sync reply amounts to: a failure, or the reply object.
struct SyncOutcome {
    std::optional<ApiError> failure;
    QJsonObject payload;
};

// Classifies a finished reply. `network_error` is whether the network layer
// reported an error (Qt counts every HTTP status of 400 or above as one);
// `error_text` is its text.
SyncOutcome classify_sync_reply(std::optional<int> status, bool network_error,
                                const QString& error_text, const QByteArray& body);
