/*
 * Adapts CredentialBackend to the win credential calls. Names go over as wide strings and secrets
 * as UTF-8 bytes, and the returned status is translated to the interface's own result. A missing
 * entry stays distinct from a failure in read() and remove(), while write() reports only success
 * or not.
 */
#ifdef _WIN32

#include "app/platform/win_credential_backend.h"

#include "app/platform/win/credential_store_win.h"

namespace {
std::wstring wide(const QString& text) {
    return text.toStdWString();
}
} // namespace

CredentialBackend::ReadResult WinCredentialBackend::read(const QString& service,
                                                         const QString& user) {
    const win::CredentialRead r = win::read_credential(wide(service), wide(user));
    switch (r.status) {
    case win::CredentialStatus::Ok:
        // The explicit length keeps the whole secret, even with a null character in it.
        return {ReadStatus::Found,
                QString::fromUtf8(r.secret.data(), static_cast<qsizetype>(r.secret.size()))};
    case win::CredentialStatus::NotFound:
        return {ReadStatus::NoEntry, {}};
    case win::CredentialStatus::Failed:
        // Shares the return below, which also answers for a status outside the three cases.
        break;
    }
    return {ReadStatus::Failure, {}};
}

bool WinCredentialBackend::write(const QString& service, const QString& user,
                                 const QString& secret) {
    const QByteArray bytes = secret.toUtf8();
    return win::write_credential(wide(service), wide(user),
                                 std::string(bytes.constData(), bytes.size()))
               .status == win::CredentialStatus::Ok;
}

CredentialBackend::RemoveStatus WinCredentialBackend::remove(const QString& service,
                                                             const QString& user) {
    switch (win::delete_credential(wide(service), wide(user)).status) {
    case win::CredentialStatus::Ok:
        return RemoveStatus::Removed;
    case win::CredentialStatus::NotFound:
        return RemoveStatus::NoEntry;
    case win::CredentialStatus::Failed:
        break;
    }
    return RemoveStatus::Failure;
}

#endif
