/*
 * Builds configurations whose credentials live under a service name made anew each time, and finds
 * out whether the platform's credential store works here. Test programs that need the store go
 * through run_with_credential_store, which probes it first and starts Qt Test only if the probe
 * succeeds.
 */
#include "support/credential_service.h"

#include "app/secure_store/secure_token_store.h"
#include "support/memory_credential_backend.h"

#include <QStringList>
#include <QTest>
#include <QUuid>
#include <cstdio>

QString throwaway_credential_service() {
    return QStringLiteral("Varzano.Test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

AppConfig with_throwaway_credentials(AppConfig base) {
    base.credential_service = throwaway_credential_service();
    return base;
}

AppConfig client_test_config(const QString& api_url, bool demo_mode) {
    AppConfig config = with_throwaway_credentials();
    config.api_base_url = api_url;
    config.request_timeout_seconds = 5;
    config.demo_mode = demo_mode;
    return config;
}

QString closed_api_url() {
    return QStringLiteral("http://127.0.0.1:9/api/mobile.php");
}

void remove_test_entry(const SecureTokenStore& store) {
    try {
        store.clear();
    } catch (const SecureStoreError&) {
    }
}

std::shared_ptr<CredentialBackend> failing_credential_backend() {
    auto backend = std::make_shared<MemoryCredentialBackend>();
    backend->set_failing(true);
    return backend;
}

std::optional<QString> credential_store_unavailable() {
#ifdef VARZANO_HAVE_LIBSECRET
    // Tested before the store is touched, so that a missing bus is reported with its own reason.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return QStringLiteral("no D-Bus session bus; scripts/test.sh provides one with "
                              "gnome-keyring");
    }
#endif
    // Nothing was saved under this new name, so the load serves only to see whether the store
    // answers; its result is dropped.
    const SecureTokenStore store(with_throwaway_credentials());
    try {
        (void)store.load();
    } catch (const SecureStoreError& e) {
        return QStringLiteral("the credential store cannot be used: ") +
               QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

int run_with_credential_store(QObject& test, int argc, char** argv) {
    if (const std::optional<QString> why = credential_store_unavailable()) {
        std::printf("SKIPPED: %s\n", qPrintable(*why));
        return 77;
    }
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // The value joins a file name and a log format. An -o given on the command line takes
    // precedence, because then nothing is added.
    if (!args.contains(QStringLiteral("-o"))) {
        args << QStringLiteral("-o") << QStringLiteral("/dev/stderr,txt");
    }
    return QTest::qExec(&test, args);
}
