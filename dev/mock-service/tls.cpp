/*
 * Makes a P-256 key and an X.509 certificate signed by that same key, using OpenSSL. create()
 * fills and signs the certificate, throwing std::runtime_error when a checked step fails, and
 * cert_pem() turns the result into PEM text.
 */
#include "tls.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>

namespace mock {

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("could not make the certificate: ") + what);
    }
}

void add_extension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate here, as it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so ext still belongs to this function and is freed below.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

} // namespace

QByteArray SelfSigned::cert_pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own buffer, so the bytes are copied before BIO_free releases it.
    QByteArray pem(data, int(size));
    BIO_free(bio);
    return pem;
}

SelfSigned SelfSigned::create() {
    SelfSigned s;
    s.key = {EVP_EC_gen("P-256"), EVP_PKEY_free};
    check(s.key != nullptr, "key");
    s.cert = {X509_new(), X509_free};
    X509* cert = s.cert.get();
    // X.509 versions count from zero: 2 means v3, which extensions require.
    check(X509_set_version(cert, 2) == 1, "version");
    unsigned char serial[4];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the serial from going negative: bytes ff 00 00 01 give
    // 0x7f000001.
    ASN1_INTEGER_set(X509_get_serialNumber(cert),
                     long((serial[0] & 0x7f) << 24 | serial[1] << 16 | serial[2] << 8 | serial[3]));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 2 * 86400);
    X509_set_pubkey(cert, s.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    add_extension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Signed last, because the signature covers the names, dates, key and extensions set above.
    check(X509_sign(cert, s.key.get(), EVP_sha256()) > 0, "signature");
    return s;
}

} // namespace mock
