/*
 * Drives the token store through save, load and clear over an in-memory credential backend, and
 * reads or plants the raw secret to check both directions of the format. Save writes a JSON record
 * under the configured service and username; load unwraps such a record or takes other text as the
 * token itself. In the table-driven pairs, the function ending in _data supplies rows and its
 * namesake runs once per row. Tests build their own backend, so no entry or failure switch carries
 * over.
 */
#include "app/secure_store/secure_token_store.h"
#include "support/memory_credential_backend.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono;

namespace {
AppConfig test_config(const QString& service = QStringLiteral("Varzano.Test")) {
    AppConfig config;
    config.credential_service = service;
    config.credential_username = QStringLiteral("mobile-api-token");
    return config;
}

// A store over a fresh memory backend, and that backend for inspection.
struct Fixture {
    // Members are built in declaration order, so config and backend must stay above store, whose
    // constructor receives both. Sharing the backend lets a test reach an entry without going
    // through the store.
    AppConfig config = test_config();
    std::shared_ptr<MemoryCredentialBackend> backend = std::make_shared<MemoryCredentialBackend>();
    SecureTokenStore store{config, backend};

    std::optional<QString> stored() const {
        return backend->secret(config.credential_service, config.credential_username);
    }
    // Uses the store's own service and username, so load meets this text as a saved entry,
    // including forms that save never writes.
    void plant(const QString& secret) {
        backend->put(config.credential_service, config.credential_username, secret);
    }
};

// Turns a throw into a comparable string. The marker for "nothing thrown" differs from the
// expected messages, so a missing error fails the comparison; other exception types pass through.
QString error_text(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const SecureStoreError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no SecureStoreError>");
}
} // namespace

class SecureTokenStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // written_token is the JSON form of token with its surrounding quotes, because the test
    // captures that part of the raw secret unparsed.
    void record_format_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QJsonValue>("expires_in");
        QTest::addColumn<QString>("written_token");
        QTest::addColumn<qint64>("written_expires_in");
        // Undefined means the argument is left out of the call, unlike the null row, where a value
        // is passed and must come out as 0.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("no expires_in") << "abc123" << absent << R"("abc123")" << qint64(0);
        QTest::newRow("expires_in")
            << "abc123" << QJsonValue(5184000) << R"("abc123")" << qint64(5184000);
        QTest::newRow("expires_in null")
            << "t" << QJsonValue(QJsonValue::Null) << R"("t")" << qint64(0);
        QTest::newRow("expires_in zero") << "t" << QJsonValue(0) << R"("t")" << qint64(0);
        // Numeric text counts as a number, so "3600" is written as 3600, while "soon" below falls
        // back to 0 instead of failing the save.
        QTest::newRow("expires_in as text")
            << "t" << QJsonValue("3600") << R"("t")" << qint64(3600);
        QTest::newRow("expires_in unreadable")
            << "t" << QJsonValue("soon") << R"("t")" << qint64(0);
        QTest::newRow("quote, backslash, controls")
            << QString::fromUtf8("a\"b\\c\n\r\t\b\f\x01\x1f")
            << absent
            // A plain literal: moc misreads a backslash-quote inside a raw string.
            << "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\"" << qint64(0);
        QTest::newRow("slash and DEL are ASCII") << QString::fromUtf8("a/b\x7f") << absent
                                                 << QString::fromUtf8("\"a/b\x7f\"") << qint64(0);
        QTest::newRow("Persian with ZWNJ")
            << QStringLiteral("توکن\u200Cها") << absent
            << R"("\u062a\u0648\u06a9\u0646\u200c\u0647\u0627")" << qint64(0);
        // U+1F600 needs two UTF-16 units: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give
        // 0xD83D and lower ten 0xDE00, each escaped separately.
        QTest::newRow("beyond the basic plane")
            << QStringLiteral("x\U0001F600") << absent << R"("x\ud83d\ude00")" << qint64(0);
    }
    void record_format() {
        QFETCH(QString, token);
        QFETCH(QJsonValue, expires_in);
        QFETCH(QString, written_token);
        QFETCH(qint64, written_expires_in);
        Fixture f;
        // The slack is needed because the pattern captures the time without its fraction. A save
        // at 10:00:05.900 is read back as 10:00:05, before the test began, and would fail an exact
        // lower bound.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
        if (expires_in.isUndefined()) {
            f.store.save(token);
        } else {
            f.store.save(token, expires_in);
        }
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        const QString secret = f.stored().value_or(QString());
        // Anchored at both ends, this pins key order, spacing and the UTC offset. Group 1 is the
        // escaped token, group 2 the time to the second, group 3 the fraction, absent on a whole
        // second, and group 4 the expires_in number.
        const QRegularExpression shape(
            QStringLiteral("^\\{\"token\": (.*), \"saved_at\": \"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:"
                           "\\d\\d:\\d\\d)(\\.\\d{6})?\\+00:00\", \"expires_in\": (-?\\d+)\\}$"));
        const QRegularExpressionMatch m = shape.match(secret);
        QVERIFY2(m.hasMatch(), qPrintable(secret));
        QCOMPARE(m.captured(1), written_token);
        QCOMPARE(m.captured(4).toLongLong(), written_expires_in);
        for (const QChar ch : secret) {
            QVERIFY(ch.unicode() < 0x80);
        }
        // The captured text carries no offset, so Qt parses it as local time. setTimeSpec keeps
        // the clock reading and relabels it as UTC; otherwise the comparison would be off by the
        // machine's offset.
        QDateTime saved = QDateTime::fromString(m.captured(2), Qt::ISODate);
        saved.setTimeSpec(Qt::UTC);
        QVERIFY2(saved.isValid() && saved >= before && saved <= after, qPrintable(m.captured(2)));

        // Any JSON reader gets the token back, and so does load.
        const QJsonObject record = QJsonDocument::fromJson(secret.toUtf8()).object();
        QCOMPARE(record.keys().size(), 3);
        QCOMPARE(record.value("token").toString(), token);
        QCOMPARE(f.store.load(), std::optional<QString>(token));
    }

    void timestamp_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<qint64>("extra_nanos");
        QTest::addColumn<QString>("expected");
        const qint64 base = 1747301280LL * 1000000; // 2025-05-15 09:28:00 UTC
        QTest::newRow("microseconds")
            << base + 123456 << qint64(0) << "2025-05-15T09:28:00.123456+00:00";
        // With no microseconds the fraction and its dot vanish; otherwise it is padded to six
        // digits, so one microsecond reads .000001.
        QTest::newRow("whole second") << base << qint64(0) << "2025-05-15T09:28:00+00:00";
        QTest::newRow("one microsecond")
            << base + 1 << qint64(0) << "2025-05-15T09:28:00.000001+00:00";
        QTest::newRow("below a microsecond is dropped")
            << base << qint64(999) << "2025-05-15T09:28:00+00:00";
        QTest::newRow("leap day, last microsecond")
            << 1709251199LL * 1000000 + 999999 << qint64(0) << "2024-02-29T23:59:59.999999+00:00";
    }
    void timestamp() {
        QFETCH(qint64, micros);
        QFETCH(qint64, extra_nanos);
        // The clock's tick may be coarser than a nanosecond on some platforms; chrono requires an
        // explicit cast for that narrowing, and the cast truncates.
        const system_clock::time_point moment{
            duration_cast<system_clock::duration>(microseconds(micros) + nanoseconds(extra_nanos))};
        QTEST(utc_iso_timestamp(moment), "expected");
    }

    // What load makes of whatever secret the entry holds.
    void load_rules_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("expected"); // empty: load gives nothing
        QTest::newRow("no entry") << false << ""
                                  << "";
        QTest::newRow("empty secret") << true << ""
                                      << "";
        QTest::newRow("record")
            << true
            << R"({"token": "abc", "saved_at": "2025-05-15T09:28:00+00:00", "expires_in": 0})"
            << "abc";
        QTest::newRow("escaped record")
            << true << R"({"token": "\u062a\ud83d\ude00"})" << QStringLiteral("ت\U0001F600");
        QTest::newRow("compact record") << true << R"({"token":"xyz"})"
                                        << "xyz";
        // An object is treated as a record even without a usable token: load gives nothing rather
        // than handing back the JSON text.
        QTest::newRow("object without token") << true << R"({"saved_at": "x", "expires_in": 5})"
                                              << "";
        QTest::newRow("empty token") << true << R"({"token": ""})"
                                     << "";
        QTest::newRow("null token") << true << R"({"token": null})"
                                    << "";
        QTest::newRow("number token") << true << R"({"token": 42})"
                                      << "42";
        // From here on the secret is not a valid JSON object, so it is the token itself and comes
        // back character for character. Digits stay digits, the quoted string keeps its quotes,
        // and the record lacking its closing brace is returned whole.
        QTest::newRow("bare token") << true << "eyJhbGciOi.J9.sig-_"
                                    << "eyJhbGciOi.J9.sig-_";
        QTest::newRow("digits") << true << "1234567890"
                                << "1234567890";
        QTest::newRow("JSON text") << true << R"("quoted")"
                                   << R"("quoted")";
        QTest::newRow("JSON list") << true << R"(["a", "b"])"
                                   << R"(["a", "b"])";
        QTest::newRow("JSON null") << true << "null"
                                   << "null";
        QTest::newRow("broken JSON") << true << R"({"token": "abc")"
                                     << R"({"token": "abc")";
        QTest::newRow("bare non-ASCII") << true << QStringLiteral("توکن") << QStringLiteral("توکن");
    }
    void load_rules() {
        QFETCH(bool, present);
        QFETCH(QString, secret);
        QFETCH(QString, expected);
        Fixture f;
        if (present) {
            f.plant(secret);
        }
        const std::optional<QString> loaded = f.store.load();
        // No row expects an empty token, so the empty string is free to stand for nullopt.
        if (expected.isEmpty()) {
            QCOMPARE(loaded, std::nullopt);
        } else {
            QCOMPARE(loaded, std::optional<QString>(expected));
        }
    }

    void empty_token_is_refused_and_nothing_written_data() {
        QTest::addColumn<QString>("token");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QStringLiteral("");
    }
    void empty_token_is_refused_and_nothing_written() {
        QFETCH(QString, token);
        Fixture f;
        f.store.save(QStringLiteral("earlier"));
        const QString earlier = *f.stored();
        QCOMPARE(error_text([&] { f.store.save(token, 3600); }),
                 QStringLiteral("Refusing to store an empty token."));
        QCOMPARE(f.stored(), std::optional<QString>(earlier));
    }

    void a_new_save_replaces_the_entry() {
        Fixture f;
        f.store.save(QStringLiteral("first"), 10);
        f.store.save(QStringLiteral("second"));
        QCOMPARE(f.store.load(), std::optional<QString>(QStringLiteral("second")));
        // The omitted expires_in is written as 0; the 10 of the first save must not carry over.
        QVERIFY(f.stored()->endsWith(QStringLiteral("\"expires_in\": 0}")));
    }

    void clear_is_quiet_without_entry() {
        Fixture f;
        f.store.save(QStringLiteral("tok"));
        // Same username under another service: clear has to match on the service too, or this
        // entry would go as well.
        f.backend->put(QStringLiteral("Other.Service"), f.config.credential_username,
                       QStringLiteral("keep"));
        f.store.clear();
        QCOMPARE(f.store.load(), std::nullopt);
        f.store.clear();
        QCOMPARE(f.store.load(), std::nullopt);
        QCOMPARE(f.backend->secret(QStringLiteral("Other.Service"), f.config.credential_username),
                 std::optional<QString>(QStringLiteral("keep")));
    }

    void service_and_user_come_from_the_configuration() {
        AppConfig config = test_config(QStringLiteral("Svc.A"));
        config.credential_username = QStringLiteral("user-b");
        auto backend = std::make_shared<MemoryCredentialBackend>();
        SecureTokenStore(config, backend).save(QStringLiteral("tok"));
        QVERIFY(backend->secret(QStringLiteral("Svc.A"), QStringLiteral("user-b")).has_value());
        // Same service and backend but the default username, so a hit here would mean the lookup
        // ignores the username.
        QCOMPARE(SecureTokenStore(test_config(QStringLiteral("Svc.A")), backend).load(),
                 std::nullopt);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SecureTokenStore(config, nullptr));
    }

    // The operator sees these texts; the token must never be part of them.
    void store_failures_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("text");
        QTest::newRow("save") << 0 << "Secure credential storage is unavailable.";
        QTest::newRow("load") << 1 << "Secure credential storage is unavailable.";
        QTest::newRow("clear") << 2 << "Could not remove the saved token.";
    }
    void store_failures() {
        QFETCH(int, call);
        QFETCH(QString, text);
        Fixture f;
        const QString token = QStringLiteral("secret-token-value");
        f.store.save(token);
        f.backend->set_failing(true);
        const QString got = error_text([&] {
            if (call == 0) {
                f.store.save(token);
            } else if (call == 1) {
                (void)f.store.load();
            } else {
                f.store.clear();
            }
        });
        QCOMPARE(got, text);
        QVERIFY(!got.contains(token));
        // The entry must still be there once the backend works again, which shows that a failed
        // clear does not drop it.
        f.backend->set_failing(false);
        QCOMPARE(f.store.load(), std::optional<QString>(token));
    }
};

QTEST_GUILESS_MAIN(SecureTokenStoreTest)
#include "test_secure_token_store.moc"
