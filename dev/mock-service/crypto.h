#pragma once

#include <QByteArray>
#include <QString>

namespace mock {

// Hex text of `bytes` bytes from OpenSSL's generator; throws when it fails.
QByteArray random_hex(int bytes);
QByteArray sha256_hex(const QByteArray& data);
// Comparison whose time does not depend on where the texts differ.
bool same_secret(const QByteArray& a, const QByteArray& b);

} // namespace mock
