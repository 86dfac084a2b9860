/*
 * Trims the address on writing and again on reading, so a missing or blank value comes back as
 * nullopt.
 */
#include "app/state/remembered_email.h"

#include <QSettings>

namespace {

const QString KEY = QStringLiteral("login/email");

} // namespace

std::optional<QString> remembered_email() {
    const QString email = QSettings().value(KEY).toString().trimmed();
    return email.isEmpty() ? std::nullopt : std::optional<QString>(email);
}

void remember_email(const QString& email) {
    QSettings().setValue(KEY, email.trimmed());
}
