/*
 * Numbers a page's requests so that an outcome can be matched with the one that began last;
 * beginning and forgetting both raise the number, which makes earlier outcomes stale.
 */
#include "app/pages/common/page_request.h"

PageRequest::PageRequest(QObject* page, FailureRoute route)
    : page_(page)
    , route_(std::move(route)) {}

quint64 PageRequest::begin() {
    busy_ = true;
    return ++generation_;
}

void PageRequest::forget() {
    ++generation_;
    busy_ = false;
}

bool PageRequest::is_current(quint64 generation, const Options& options) const {
    return generation == generation_ && (!options.still_current || options.still_current());
}

void PageRequest::failed(quint64 generation, const Options& options, std::exception_ptr error) {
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

void PageRequest::end(quint64 generation, const Options& options) {
    // Skipped for a stale request, whose end must not clear the flag of the newer one that
    // replaced it.
    if (generation == generation_) {
        busy_ = false;
    }
    if (options.finished) {
        options.finished();
    }
}
