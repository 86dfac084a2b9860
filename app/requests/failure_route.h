#pragma once

// Where an owner's failed request goes: an authentication failure ends the
// session through the owner's `auth_failed`, anything else is the owner's to
// show (its banner, a box, a retry button). Every owner routes the same way.

#include <QString>
#include <exception>
#include <functional>

struct FailureRoute {
    // Tag of the diagnostic line printed for a failure that is not an
    // authentication failure ("Conversations", "Chat", …); empty prints none.
    QString tag;
    std::function<void(const QString& message)> auth_failed;
    // Empty: the failure is only printed.
    std::function<void(const QString& text)> failed;
    // What the line says before the error's type and text.
    QString line = QStringLiteral("request failed:");
    // Authentication failures are printed too, before they are routed.
    bool print_auth_failures = false;
};

// Authentication failures go to `auth_failed` with the error's message;
// others are printed and handed to `failed` with the error's text.
void route_failure(const FailureRoute& route, std::exception_ptr error);

// Only the authentication half: true when the error was one and has gone
// to `auth_failed`.
bool route_auth_failure(const FailureRoute& route, std::exception_ptr error);
