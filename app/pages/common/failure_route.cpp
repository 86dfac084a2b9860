/*
 * Splits failures by whether the exception yields an ApiError that is an authentication error; one
 * callback takes that kind, and the rest are printed before the other callback gets them.
 */
#include "app/pages/common/failure_route.h"

#include "app/api/api_error.h"
#include "app/utils/diag.h"

bool route_auth_failure(const FailureRoute& route, std::exception_ptr error) {
    const std::optional<ApiError> api_error = api_error_of(error);
    if (!api_error || !api_error->is_auth_error()) {
        return false;
    }
    if (route.auth_failed) {
        route.auth_failed(api_error->message());
    }
    // True even without a callback, so `route_failure` stops here too.
    return true;
}

void route_failure(const FailureRoute& route, std::exception_ptr error) {
    if (route_auth_failure(route, error)) {
        return;
    }
    const QString text = error_text(error);
    diag(route.tag.isEmpty() ? QStringLiteral("Page") : route.tag,
         "request failed:", error_type_name(error), text);
    if (route.failed) {
        route.failed(text);
    }
}
