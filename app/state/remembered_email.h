#pragma once

// The address of the operator who last signed in here, kept in the settings
// store (login/email) so that the sign-in window offers it again after a
// sign-out or a restart. One for the machine's account, not per user: it is
// what tells the window who is signing in. Only the address is kept; a
// password never is.

#include <QString>
#include <optional>

// The kept address, trimmed; nothing when none is kept.
std::optional<QString> remembered_email();
void remember_email(const QString& email);
