// The credential store of a demo run: it holds the demo token from the
// start and forgets whatever it is given when the run ends.

#include "app/data/demo/demo_data.h"
#include "app/secure_store/secure_token_store.h"

#include <QTest>

class DemoCredentialBackendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void a_demo_run_keeps_its_own_session() {
        AppConfig config;
        config.demo_mode = true;
        const SecureTokenStore store(config);
        const std::optional<QString> demo_token = QString::fromLatin1(DEMO_TOKEN);
        QCOMPARE(store.load(), demo_token);

        store.clear();
        QCOMPARE(store.load(), std::nullopt);
        store.clear();
        store.save(QString::fromLatin1(DEMO_TOKEN), 5184000);
        QCOMPARE(store.load(), demo_token);

        // Each run starts with the demo session, whatever another one did.
        store.clear();
        QCOMPARE(SecureTokenStore(config).load(), demo_token);
    }
};

QTEST_GUILESS_MAIN(DemoCredentialBackendTest)
#include "test_demo_credential_backend.moc"
