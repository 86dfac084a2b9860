#pragma once

// The record the token is kept in, written and read without the store.

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

// The saved record: {"token": ..., "saved_at": ..., "expires_in": N}, ASCII
// only (everything else escaped as \uXXXX).
QString token_record_json(const QString& token, std::chrono::system_clock::time_point saved_at,
                          qint64 expires_in);

// UTC, ISO 8601 with microseconds and "+00:00"; no fraction when it is zero.
QString utc_iso_timestamp(std::chrono::system_clock::time_point moment);

// The token a stored secret holds: a JSON object's `token` member, else the
// whole text; nothing when that is empty.
std::optional<QString> token_from_secret(const QString& secret);
