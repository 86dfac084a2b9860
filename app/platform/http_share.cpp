/*
 * Sets up the libcurl share object through which sessions exchange resolved names and TLS
 * sessions, with the mutex callbacks it needs across threads. Setup is all or nothing: if a step
 * fails, the handle stays null.
 */
#include "app/platform/http_share.h"

#include <curl/curl.h>

namespace {

// The callbacks index the array by curl's lock kind unchecked, so each kind needs a slot.
static_assert(CURL_LOCK_DATA_LAST <= std::tuple_size_v<HttpShare::Locks>);

void lock_data(CURL*, curl_lock_data data, curl_lock_access, void* locks) {
    (*static_cast<HttpShare::Locks*>(locks))[static_cast<size_t>(data)].lock();
}

void unlock_data(CURL*, curl_lock_data data, void* locks) {
    (*static_cast<HttpShare::Locks*>(locks))[static_cast<size_t>(data)].unlock();
}

} // namespace

HttpShare::HttpShare() {
    static std::once_flag once;
    // Threads making their first shares at once must not initialise libcurl twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURLSH* share = curl_share_init();
    if (share == nullptr) {
        return;
    }
    const bool ok =
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock_data) == CURLSHE_OK &&
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_data) == CURLSHE_OK &&
        curl_share_setopt(share, CURLSHOPT_USERDATA, &locks_) == CURLSHE_OK &&
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK &&
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) == CURLSHE_OK;
    if (!ok) {
        curl_share_cleanup(share);
        return;
    }
    share_ = share;
}

HttpShare::~HttpShare() {
    if (share_ != nullptr) {
        // The cleanup still locks through the callbacks; locks_ is destroyed only after this body.
        curl_share_cleanup(static_cast<CURLSH*>(share_));
    }
}
