/*
 * Builds the errors that server calls end in and reads them back out of a std::exception_ptr. The
 * three readers at the end rethrow the pointer locally and catch it again, because that is how C++
 * lets code learn what a pointer holds. Each checks for a null pointer first, since rethrowing one
 * is undefined, and returns an empty result for it.
 */
#include "app/api/api_error.h"

#include <cstdlib>
#include <typeinfo>

// GCC and Clang name types in their mangled form; MSVC writes them out
// already ("class ApiError").
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define VARZANO_DEMANGLE 1
#endif

namespace {
QString readable_type_name(const std::type_info& type) {
    const char* name = type.name();
#ifdef VARZANO_DEMANGLE
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // The text is copied into the QString before the buffer, which __cxa_demangle allocates with
    // malloc, is freed. If demangling fails the raw name is used instead.
    QString readable = QString::fromUtf8(status == 0 && plain != nullptr ? plain : name);
    std::free(plain);
    return readable;
#else
    return QString::fromUtf8(name).section(QLatin1Char(' '), -1);
#endif
}
} // namespace

ApiError::ApiError(const QString& message, std::optional<int> status, std::optional<QString> code,
                   QJsonObject payload)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , status_(status)
    , code_(std::move(code))
    , payload_(std::move(payload)) {}

ApiError ApiError::transport_failure(const QString& message, const QString& reason) {
    ApiError error(message);
    error.reason_ = reason;
    error.transport_failure_ = true;
    return error;
}

ApiError upload_file_not_found() {
    return ApiError(QStringLiteral("فایل انتخاب‌شده پیدا نشد."), 422,
                    QStringLiteral("upload_failed"));
}

ApiError upload_file_too_large() {
    return ApiError(QStringLiteral("حداکثر حجم فایل ۵ مگابایت است."), 422,
                    QStringLiteral("upload_failed"));
}

bool ApiError::is_auth_error() const {
    // An absent status compares unequal to 401, so the code check below still decides.
    if (status_ == 401) {
        return true;
    }
    return code_ &&
           (*code_ == QLatin1String("invalid_token") || *code_ == QLatin1String("token_expired") ||
            *code_ == QLatin1String("unauthenticated"));
}

std::optional<ApiError> api_error_of(std::exception_ptr error) {
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

QString error_text(std::exception_ptr error) {
    if (!error) {
        return QString();
    }
    // The ApiError handler has to stand first: an ApiError is also a std::exception, and the
    // broader handler would take it.
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString error_type_name(std::exception_ptr error) {
    if (!error) {
        return QString();
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // typeid on the reference gives the type that was thrown, not std::exception. The last
        // section drops namespaces: "a::b::Error" becomes "Error".
        return readable_type_name(typeid(e)).section(QStringLiteral("::"), -1);
    } catch (...) {
        return QStringLiteral("Exception");
    }
}
