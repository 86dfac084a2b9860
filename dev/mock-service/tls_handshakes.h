#pragma once

// Counts the TLS handshakes a server completes, full ones and resumed ones,
// for figures of how often a client connects anew. Header-only, so the test
// server can count the same way without linking the development server.

#include <atomic>
#include <openssl/ssl.h>

namespace mock {

struct TlsHandshakeCounts {
    int full = 0;
    int resumed = 0;
};

class TlsHandshakeCounter {
public:
    // Counts the handshakes of connections made from `ctx` from now on; the
    // counter must outlive the context.
    void attach(SSL_CTX* ctx) {
        SSL_CTX_set_ex_data(ctx, context_index(), this);
        SSL_CTX_set_info_callback(ctx, &TlsHandshakeCounter::on_info);
    }

    TlsHandshakeCounts counts() const { return {full_.load(), resumed_.load()}; }

private:
    static int context_index() {
        static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
        return index;
    }
    static int connection_index() {
        static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
        return index;
    }

    static void on_info(const SSL* ssl, int where, int) {
        if ((where & SSL_CB_HANDSHAKE_DONE) == 0) {
            return;
        }
        // TLS 1.3 reports a finished handshake again after the session
        // tickets it sends; a connection counts once.
        SSL* s = const_cast<SSL*>(ssl);
        static char counted;
        if (SSL_get_ex_data(s, connection_index()) == &counted) {
            return;
        }
        SSL_set_ex_data(s, connection_index(), &counted);
        auto* self = static_cast<TlsHandshakeCounter*>(
            SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), context_index()));
        if (self != nullptr) {
            (SSL_session_reused(ssl) ? self->resumed_ : self->full_)++;
        }
    }

    std::atomic<int> full_{0};
    std::atomic<int> resumed_{0};
};

} // namespace mock
