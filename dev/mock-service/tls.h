#pragma once

#include <QByteArray>
#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace mock {

// A throw-away self-signed certificate for 127.0.0.1 (P-256 key, two days),
// made in memory at start.
struct SelfSigned {
    std::unique_ptr<X509, void (*)(X509*)> cert{nullptr, nullptr};
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key{nullptr, nullptr};
    QByteArray cert_pem() const;
    static SelfSigned create();
};

} // namespace mock
