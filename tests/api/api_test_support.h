/*
 * Gives the API tests a short way to build a config, to catch a call's ApiError as a value, and to
 * compare its message with the expected Persian texts. Typically a client is made from
 * config_for() and the failing call runs inside api_error_from().
 */
#pragma once

// Small helpers shared by the API client's tests.

#include "app/api/api_error.h"
#include "app/api/mobile_api_client.h"
#include "app/config.h"

#include <QTest>
#include <functional>
#include <optional>

inline AppConfig config_for(const QString& api_url, int timeout_seconds = 10) {
    AppConfig c;
    c.api_base_url = api_url;
    c.request_timeout_seconds = timeout_seconds;
    return c;
}

// Runs `call`, returning the ApiError it threw; fails the test when it threw
// nothing or something else.
inline std::optional<ApiError> api_error_from(const std::function<void()>& call) {
    try {
        call();
    } catch (const ApiError& e) {
        return e;
    } catch (const std::exception& e) {
        // This logs a warning and nothing more; it is the empty result that fails the test,
        // through the caller's QVERIFY(error).
        qWarning("unexpected exception: %s", e.what());
        return std::nullopt;
    }
    qWarning("no exception thrown");
    return std::nullopt;
}

inline const QString NO_CONNECTION_TEXT = QStringLiteral("ارتباط با سرور برقرار نشد.");
inline const QString TIMED_OUT_TEXT =
    QStringLiteral("مهلت اتصال به سرور تمام شد. دوباره تلاش کنید.");
inline const QString INVALID_REPLY_TEXT = QStringLiteral("پاسخ نامعتبر از سرور دریافت شد.");
inline const QString BAD_SHAPE_TEXT = QStringLiteral("ساختار پاسخ سرور نامعتبر است.");
inline const QString UNKNOWN_ERROR_TEXT = QStringLiteral("خطای ناشناختهٔ سرور");
inline const QString SIGN_IN_AGAIN_TEXT = QStringLiteral("برای ادامه دوباره وارد شوید.");
