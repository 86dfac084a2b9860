// The token store against a real Secret Service (scripts/test.sh starts a
// private D-Bus session with an unlocked gnome-keyring). Without one the test
// says why and reports itself skipped.

#include <QCoreApplication>
#include <QTest>
#include <cstdio>
#include <cstring>

#ifdef VARZANO_HAVE_LIBSECRET

#include "app/api/api_error.h"
#include "app/background_task.h"
#include "app/secure_store/secure_token_store.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <libsecret/secret.h>
#include <optional>

namespace {

// Marks a second start of this program as the child run; main() looks for it before anything else.
constexpr char CHILD_FLAG[] = "--without-secret-service";

AppConfig config_for(const QString& service, const QString& user = "mobile-api-token") {
    AppConfig config;
    config.credential_service = service;
    config.credential_username = user;
    return config;
}

// The store as the client makes it: with the platform's credential store.
SecureTokenStore store_for(const QString& service, const QString& user = "mobile-api-token") {
    return SecureTokenStore(config_for(service, user));
}

// A service name of this run only, so no real keyring entry is ever touched.
QString run_service() {
    return QStringLiteral("Varzano.Test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Saved by the child and then looked for in its output by the parent: a failing store must not
// print the token it was given.
const QString CHILD_TOKEN = QStringLiteral("child-token-7f3a9c");

// Turns a store failure into a line of text. Just SecureStoreError is caught, so another exception
// ends the child abnormally and the parent's exit code check fails.
QString outcome(const std::function<void()>& fn) {
    try {
        fn();
        return QStringLiteral("ok");
    } catch (const SecureStoreError& e) {
        return QString::fromUtf8(e.what());
    }
}

// Runs in a child whose session bus address leads nowhere.
int run_without_secret_service(const char* service) {
    const SecureTokenStore store = store_for(QString::fromUtf8(service));
    // Each step has its own outcome(), so a failed save does not stop load and clear from being
    // tried. The exit code is 0 even when the three fail; the parent judges by the printed lines.
    std::printf("save: %s\n", qPrintable(outcome([&] { store.save(CHILD_TOKEN, 60); })));
    std::printf("load: %s\n", qPrintable(outcome([&] { (void)store.load(); })));
    std::printf("clear: %s\n", qPrintable(outcome([&] { store.clear(); })));
    return 0;
}

// Why the Secret Service cannot be used here, or nothing when it can.
std::optional<QString> missing_secret_service() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return QStringLiteral("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set); "
                              "scripts/test.sh provides one with gnome-keyring");
    }
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (error != nullptr) {
        const QString why = QStringLiteral("no Secret Service on the session bus: ") +
                            QString::fromUtf8(error->message);
        g_error_free(error);
        return why;
    }
    // A locked default keyring would ask a prompter for its password, which
    // needs a desktop; there is nothing to test against then.
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    std::optional<QString> why;
    // Three separate cases: an error, no error but no collection behind the default alias, and a
    // collection that is locked. `error` could be passed a second time above because it is still
    // null once the first call has succeeded.
    if (error != nullptr) {
        why = QStringLiteral("the default keyring cannot be read: ") +
              QString::fromUtf8(error->message);
        g_error_free(error);
    } else if (collection == nullptr) {
        why = QStringLiteral("the Secret Service has no default keyring");
    } else if (secret_collection_get_locked(collection)) {
        why = QStringLiteral("the default keyring is locked (scripts/test.sh unlocks a "
                             "throw-away one)");
    }
    // The collection may be null here, and g_object_unref() needs an object. Both references were
    // handed to this function by the sync calls, so they are released on this common way out.
    if (collection != nullptr) {
        g_object_unref(collection);
    }
    g_object_unref(service);
    return why;
}

} // namespace

// Tests that reach the keyring take a fresh service name each and note it in services_, so that
// they do not see each other's entries and cleanupTestCase() can remove what a failed test left.
class LibsecretStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void save_load_clear() {
        const QString service = run_service();
        services_ << service;
        const SecureTokenStore store = store_for(service);
        // An entry that does not exist is an empty result, not an error.
        QCOMPARE(store.load(), std::nullopt);

        store.save(QStringLiteral("first-token"), 5184000);
        QCOMPARE(store.load(), std::optional<QString>(QStringLiteral("first-token")));
        // A new sign-in replaces the one entry.
        store.save(QStringLiteral("second-token"));
        QCOMPARE(store.load(), std::optional<QString>(QStringLiteral("second-token")));
        // Another user name under the same service is another entry.
        QCOMPARE(store_for(service, QStringLiteral("someone-else")).load(), std::nullopt);

        store.clear();
        QCOMPARE(store.load(), std::nullopt);
        // Clearing twice must not throw: a missing entry is already the wanted state.
        store.clear();
        QCOMPARE(store.load(), std::nullopt);
    }

    // Other tools find the entry by the two attributes and see the record.
    void entry_is_found_by_its_attributes() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
        if (tool.isEmpty()) {
            QSKIP("secret-tool (libsecret-tools) is not installed");
        }
        const QString service = run_service();
        services_ << service;
        const SecureTokenStore store = store_for(service);
        store.save(QStringLiteral("tool-token"), 3600);
        QProcess lookup;
        lookup.start(tool, {"lookup", "service", service, "username", "mobile-api-token"});
        QVERIFY(lookup.waitForFinished(30000));
        QCOMPARE(lookup.exitCode(), 0);
        const QString secret = QString::fromUtf8(lookup.readAllStandardOutput());
        // The stored secret is a JSON record written with a blank after each colon and comma. The
        // saving time changes from run to run, so the checks cover the text before it and the text
        // after it, which pins a UTC offset.
        QVERIFY(secret.startsWith(QStringLiteral("{\"token\": \"tool-token\", \"saved_at\": \"")));
        QVERIFY(secret.endsWith(QStringLiteral("+00:00\", \"expires_in\": 3600}")));
        store.clear();
    }

    void non_ascii_token_round_trip() {
        const QString service = run_service();
        services_ << service;
        const SecureTokenStore store = store_for(service);
        // Holds Persian letters, a zero-width non-joiner, a character outside the 16-bit range,
        // and a quote and a backslash, which the JSON record has to escape.
        const QString token = QStringLiteral("توکن\u200C\U0001F600-\"\\");
        store.save(token);
        QCOMPARE(store.load(), std::optional<QString>(token));
        store.clear();
    }

    void unreachable_secret_service_is_unavailable() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The bus address is changed for a child process because this one may already hold a
        // connection to the working bus; its own environment stays as it is for the other tests.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(CHILD_FLAG), run_service()});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAll());
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("save: Secure credential storage is unavailable.\n")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("load: Secure credential storage is unavailable.\n")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("clear: Could not remove the saved token.\n")),
                 qPrintable(out));
        QVERIFY(!out.contains(CHILD_TOKEN));
    }

    // Sign-in saves from a pool thread; the next start loads on the GUI thread.
    void save_on_a_pool_thread() {
        const QString service = run_service();
        services_ << service;
        const SecureTokenStore store = store_for(service);
        bool saved = false;
        bool finished = false;
        QString error;
        // The lambdas refer to locals of this test, so it waits for `finished` before going on.
        // The failure callback keeps the error text for the message below.
        run_in_thread(
            this, [&store] { store.save(QStringLiteral("pool-token"), 5184000); },
            [&] { saved = true; }, [&](std::exception_ptr e) { error = error_text(e); },
            [&] { finished = true; });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(store.load(), std::optional<QString>(QStringLiteral("pool-token")));
        store.clear();
    }

    // The running client keeps the token in the Secret Service, nowhere else:
    // what its store saves, libsecret finds by the two attributes alone.
    void the_client_picks_the_secret_service() {
        const QString service = run_service();
        services_ << service;
        SecureTokenStore(config_for(service)).save(QStringLiteral("picked-token"));
        // With SECRET_SCHEMA_DONT_MATCH_NAME the schema's own name is left out of the search, so
        // an entry saved under another schema name is found by service and username. The attribute
        // with a null name ends the list.
        static const SecretSchema any_schema = {"org.example.AnySchema",
                                                SECRET_SCHEMA_DONT_MATCH_NAME,
                                                {
                                                    {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                    {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                },
                                                0,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr};
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(&any_schema, nullptr, &error, "service",
                                                    service.toUtf8().constData(), "username",
                                                    "mobile-api-token", nullptr);
        QVERIFY(error == nullptr);
        QVERIFY(secret != nullptr);
        // Copied first, since the buffer from the lookup belongs to the caller and is freed right
        // after.
        const QByteArray found(secret);
        secret_password_free(secret);
        QVERIFY2(found.startsWith("{\"token\": \"picked-token\", "), found.constData());
    }

    // Qt Test calls this once after the last test, also when tests failed. Clearing an entry that
    // is gone already does nothing, and a failure here is ignored so that the remaining names are
    // still tried.
    void cleanupTestCase() {
        for (const QString& service : services_) {
            try {
                store_for(service).clear();
            } catch (const SecureStoreError&) {
            }
        }
    }

private:
    QStringList services_;
};

int main(int argc, char** argv) {
    // The child must be handled before the check below: its bus is unreachable on purpose, so it
    // would otherwise report itself skipped and never print the three lines.
    if (argc == 3 && std::strcmp(argv[1], CHILD_FLAG) == 0) {
        return run_without_secret_service(argv[2]);
    }
    if (const std::optional<QString> why = missing_secret_service()) {
        std::printf("SKIPPED: %s\n", qPrintable(*why));
        // 77 is the status of a skipped run, here and in the build without libsecret; returning 0
        // would look like a pass.
        return 77;
    }
    QCoreApplication app(argc, argv);
    LibsecretStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_libsecret_store.moc"

#else

int main() {
    std::printf("SKIPPED: built without libsecret (libsecret-1-dev was not found)\n");
    return 77;
}

#endif
