/*
 * Wraps OpenSSL's random generator and SHA-256 as hex text, and compares two secrets through their
 * digests. A failing OpenSSL call throws, so no caller receives partial output.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace mock {

QByteArray random_hex(int bytes) {
    // The text is twice as long as the count: 16 bytes give 32 characters.
    QByteArray raw(bytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1) {
        throw std::runtime_error("the random generator failed");
    }
    return raw.toHex();
}

QByteArray sha256_hex(const QByteArray& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), digest, &length, EVP_sha256(), nullptr) !=
        1) {
        throw std::runtime_error("hashing failed");
    }
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

bool same_secret(const QByteArray& a, const QByteArray& b) {
    // Hash first so the lengths never leak either.
    const QByteArray ha = sha256_hex(a);
    const QByteArray hb = sha256_hex(b);
    // Both digests are 64 hex characters, so ha's size fits hb too.
    return CRYPTO_memcmp(ha.constData(), hb.constData(), size_t(ha.size())) == 0;
}

} // namespace mock
