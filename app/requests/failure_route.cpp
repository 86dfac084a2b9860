/*
 * Sorts a failed request by its error: route_failure first offers it to route_auth_failure and
 * handles only what that turns down, so one error never reaches both callbacks.
 */
#include "app/requests/failure_route.h"

#include "app/api/api_error.h"
#include "app/utils/diag.h"

namespace {

void print_failure(const FailureRoute& route, std::exception_ptr error) {
    if (!route.tag.isEmpty()) {
        diag(route.tag, route.line, error_type_name(error), error_text(error));
    }
}

} // namespace

bool route_auth_failure(const FailureRoute& route, std::exception_ptr error) {
    const std::optional<ApiError> api_error = api_error_of(error);
    if (!api_error || !api_error->is_auth_error()) {
        return false;
    }
    if (route.print_auth_failures) {
        print_failure(route, error);
    }
    if (route.auth_failed) {
        route.auth_failed(api_error->message());
    }
    // True even when no auth_failed is set: the error counts as handled and route_failure does not
    // show it.
    return true;
}

void route_failure(const FailureRoute& route, std::exception_ptr error) {
    if (route_auth_failure(route, error)) {
        return;
    }
    print_failure(route, error);
    if (route.failed) {
        route.failed(error_text(error));
    }
}
