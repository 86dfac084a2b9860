#include "app/api/api_error.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

ApiError::ApiError(const QString& message, std::optional<int> status, std::optional<QString> code,
                   QJsonObject payload)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , status_(status)
    , code_(std::move(code))
    , payload_(std::move(payload)) {}

bool ApiError::is_auth_error() const {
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
        const char* mangled = typeid(e).name();
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        QString name = QString::fromUtf8(status == 0 && plain != nullptr ? plain : mangled);
        std::free(plain);
        return name.section(QStringLiteral("::"), -1);
    } catch (...) {
        return QStringLiteral("Exception");
    }
}
