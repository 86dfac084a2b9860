/*
 * Tells live outcomes from stale ones with a counter: begin and forget raise it, and an outcome
 * counts only while the number it was started with is still the latest.
 */
#include "app/requests/server_request.h"

ServerRequest::ServerRequest(QObject* owner, FailureRoute route)
    : owner_(owner)
    , route_(std::move(route)) {}

quint64 ServerRequest::begin() {
    busy_ = true;
    return ++generation_;
}

void ServerRequest::forget() {
    ++generation_;
    busy_ = false;
}

bool ServerRequest::is_current(quint64 generation, const Options& options) const {
    return generation == generation_ && (!options.still_current || options.still_current());
}

void ServerRequest::failed(quint64 generation, const Options& options, std::exception_ptr error) {
    if (route_auth_failure(route_, error)) {
        return;
    }
    if (!is_current(generation, options)) {
        return;
    }
    FailureRoute route = route_;
    if (options.failed) {
        route.failed = *options.failed;
    }
    route_failure(route, error);
}

void ServerRequest::end(quint64 generation, const Options& options) {
    // After a restart the older request also ends here; clearing busy_ for it would let start run
    // beside the newer one.
    if (generation == generation_) {
        busy_ = false;
    }
    if (options.finished) {
        options.finished();
    }
}
