// Sign-in, the two token headers, and the 401 envelope for every token the
// server does not accept.

#include "mock_fixture.h"
#include "options.h"

#include <QTemporaryDir>
#include <QTest>

// Signs in to a running mock service over HTTP and checks which tokens and accounts it accepts. Qt
// Test calls init and cleanup around each data row, so every row gets a new service and client and
// no token or expiry carries over. Sign-in gives the client its token, and the later requests show
// whether the server still honours it. The last tests look at configuration instead: token
// lifetime, permissions per account, and accounts read from a file or the command line, proved by
// signing in with one of them.
class AuthTest : public QObject {
    Q_OBJECT

    std::unique_ptr<mock::MockService> service_;
    std::unique_ptr<ApiClient> api_;

    // A failed check returns from this helper only, so the calling test goes on to its next
    // request.
    static void expect_401(const HttpResult& r, const char* code) {
        QCOMPARE(r.status, 401);
        QCOMPARE(r.body["ok"], QJsonValue(false));
        QVERIFY(!r.body["error"].toString().isEmpty());
        QCOMPARE(r.body["code"].toString(), QString::fromLatin1(code));
    }

private Q_SLOTS:
    void init() {
        mock::ServiceOptions options;
        // This list stands in for the built-in accounts. The first password contains colons, so a
        // server that cut it at a separator would be caught. The viewer overrides a single
        // permission and leaves the others at their defaults.
        options.accounts = {{"lead@example.test", "s3cret:with:colons", "Team Lead", "admin", {}},
                            {"viewer@example.test", "viewer-pass", "Viewer", "operator",
                             QJsonObject{{"conversations", false}}}};
        service_ = start_service(options);
        api_ = std::make_unique<ApiClient>(*service_);
    }
    void cleanup() {
        // The client goes first because it was built on the service.
        api_.reset();
        service_.reset();
    }

    void sign_in_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("right") << "lead@example.test"
                               << "s3cret:with:colons" << 200 << "";
        QTest::newRow("address in other case") << "Lead@Example.TEST"
                                               << "s3cret:with:colons" << 200 << "";
        // This is the right password up to its first colon, so it would pass if either side split
        // the credentials there.
        QTest::newRow("wrong password") << "lead@example.test"
                                        << "s3cret" << 401 << "invalid_credentials";
        // Blanks count in a password: a leading one must be refused, not trimmed away.
        QTest::newRow("password with blanks")
            << "lead@example.test"
            << " s3cret:with:colons" << 401 << "invalid_credentials";
        // The code is the same as for a wrong password, so the reply does not tell whether an
        // address has an account.
        QTest::newRow("unknown address") << "nobody@example.test"
                                         << "s3cret:with:colons" << 401 << "invalid_credentials";
        QTest::newRow("default account is off") << "sara@varzano.test"
                                                << "varzano-dev" << 401 << "invalid_credentials";
        // An empty password is refused as malformed input with 422, before it counts as a failed
        // sign-in.
        QTest::newRow("no password") << "lead@example.test"
                                     << "" << 422 << "validation";
    }
    void sign_in() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, code);
        const HttpResult r = api_->login(email, password);
        QCOMPARE(r.status, status);
        if (status == 200) {
            QVERIFY(r.ok());
            QCOMPARE(r.body["user"]["email"].toString(), QStringLiteral("lead@example.test"));
            QCOMPARE(r.body["user"]["name"].toString(), QStringLiteral("Team Lead"));
            QCOMPARE(r.body["workspace"]["role"].toString(), QStringLiteral("admin"));
            // This request only passes if the token from the sign-in is accepted.
            QVERIFY(api_->get("me").ok());
        } else {
            QCOMPARE(r.body["ok"], QJsonValue(false));
            QCOMPARE(r.body["code"].toString(), code);
            QVERIFY(!r.body["error"].toString().isEmpty());
            QVERIFY(!r.body.contains("token"));
        }
    }

    void both_headers_carry_the_token() {
        QVERIFY(api_->login("lead@example.test", "s3cret:with:colons").ok());
        QVERIFY(api_->get("badge").ok());
        api_->use_x_api_token = true;
        QVERIFY(api_->get("badge").ok());
        // Goes past the get helper to write the header by hand: the scheme name must match in
        // lower case too.
        const auto lower =
            api_->http().Get("/api/mobile.php?action=badge",
                             {{"Authorization", "bearer " + api_->token.toStdString()}});
        QCOMPARE(lower->status, 200);
    }

    void tokens_are_random() {
        const QByteArray a = api_->login("lead@example.test", "s3cret:with:colons")
                                 .body["token"]
                                 .toString()
                                 .toLatin1();
        // The same account signs in again, so a token derived from the credentials alone would
        // repeat and fail the comparison.
        const QByteArray b = api_->login("lead@example.test", "s3cret:with:colons")
                                 .body["token"]
                                 .toString()
                                 .toLatin1();
        QCOMPARE(a.size(), 64);
        QVERIFY(a != b);
    }

    void refused_tokens_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::newRow("none") << "none"
                              << "unauthenticated";
        QTest::newRow("unknown") << "unknown"
                                 << "invalid_token";
        QTest::newRow("after logout") << "logout"
                                      << "invalid_token";
        QTest::newRow("expired") << "expired"
                                 << "token_expired";
    }
    void refused_tokens() {
        QFETCH(QString, how);
        QFETCH(QString, code);
        QVERIFY(api_->login("lead@example.test", "s3cret:with:colons").ok());
        // A second session of the same account shows how far each refusal reaches.
        ApiClient other(*service_);
        QVERIFY(other.login("lead@example.test", "s3cret:with:colons").ok());
        if (how == "none") {
            // With no token sent the code is unauthenticated; a token that is sent but not
            // accepted gives another code.
            api_->token.clear();
        } else if (how == "unknown") {
            // It has the 64 characters of a real token, so length cannot be the reason for the
            // refusal.
            api_->token = QByteArray(64, 'a');
        } else if (how == "logout") {
            // The client still sends its old token after this, which is why the expected code is
            // invalid_token and not unauthenticated.
            QVERIFY(api_->post("logout").ok());
        } else {
            const auto r =
                api_->http().Post("/__control", R"({"expire_tokens":true})", "application/json");
            QCOMPARE(r->status, 200);
        }
        for (const char* action : {"me", "conversations", "badge", "sync"}) {
            expect_401(api_->get(action, {{"wait", "0"}}), code.toLatin1().constData());
        }
        // A writing request must be refused in the same way as the reads above.
        expect_401(api_->post("send", {{"conversation_id", "1"}, {"body", "x"}}),
                   code.toLatin1().constData());
        // Signing out one session leaves the other alone; expiry ends all.
        QCOMPARE(other.get("me").status, how == "expired" ? 401 : 200);
        QVERIFY(api_->get("ping").ok()); // no token needed
    }

    // Needs its own service, because the lifetime is part of the options given at start. Those
    // options name no accounts, so login without arguments uses the defaults.
    void short_lifetime_expires() {
        mock::ServiceOptions options;
        options.token_lifetime_seconds = 1;
        auto service = start_service(options);
        ApiClient api(*service);
        const HttpResult r = api.login();
        QCOMPARE(r.body["expires_in"].toInt(), 1);
        // Each retry sends the token again, so this also shows that use does not extend the
        // lifetime: if it did, the steady polling would keep the token alive until the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(api.get("me").body["code"].toString(),
                                  QStringLiteral("token_expired"), 5000);
    }

    void permissions_come_from_the_account() {
        const HttpResult r = api_->login("viewer@example.test", "viewer-pass");
        QCOMPARE(r.body["permissions"]["conversations"], QJsonValue(false));
        // The account says nothing about this permission, so it keeps its default of true.
        QCOMPARE(r.body["permissions"]["live"], QJsonValue(true));
        const HttpResult list = api_->get("conversations");
        // The token is valid and only the permission is lacking, hence 403 and not 401.
        QCOMPARE(list.status, 403);
        QCOMPARE(list.body["code"].toString(), QStringLiteral("forbidden"));
    }

    // FILE in the arguments is replaced by the real path later. An empty error means the arguments
    // must parse; otherwise it is a fragment of the expected message and the account count is not
    // looked at.
    void accounts_file_and_flags_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("accounts");
        QTest::newRow("list") << R"([{"email":"a@x.test","password":"p1","name":"A"}])"
                              << QStringList{"--accounts", "FILE"} << "" << 1;
        QTest::newRow("object")
            << R"({"accounts":[{"email":"a@x.test","password":"p1"},{"email":"b@x.test","password":"p2"}]})"
            << QStringList{"--accounts", "FILE"} << "" << 2;
        // The flag adds to the file's accounts instead of replacing them: one from each makes two.
        // The name after the second colon may contain a blank.
        QTest::newRow("file and flag")
            << R"([{"email":"a@x.test","password":"p1"}])"
            << QStringList{"--accounts", "FILE", "--account", "c@x.test:pw:C D"} << "" << 2;
        QTest::newRow("no password")
            << R"([{"email":"a@x.test"}])" << QStringList{"--accounts", "FILE"}
            << "every account needs" << 0;
        QTest::newRow("empty file")
            << "[]" << QStringList{"--accounts", "FILE"} << "holds no accounts" << 0;
        QTest::newRow("bad flag") << "" << QStringList{"--account", "nobody"} << "EMAIL:PASSWORD"
                                  << 0;
        QTest::newRow("missing file")
            << "" << QStringList{"--accounts", "/nonexistent/a.json"} << "cannot read" << 0;
    }
    void accounts_file_and_flags() {
        QFETCH(QString, file);
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(int, accounts);
        QTemporaryDir dir;
        const QString path = dir.filePath("accounts.json");
        // Rows without file content write nothing, as they test a bad flag or a path that does not
        // exist.
        if (!file.isEmpty()) {
            // The file object ends with this block, which closes it and puts the content on disk
            // before the parser reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file.toUtf8());
        }
        args.replaceInStrings("FILE", path);
        QString message;
        auto cl = mock::parse_command_line(args, message);
        if (error.isEmpty()) {
            QVERIFY2(cl, qPrintable(message));
            QCOMPARE(int(cl->service.accounts.size()), accounts);
            cl->service.log_requests = false;
            auto service = start_service(cl->service);
            ApiClient api(*service);
            // Counting accounts is not enough; the last one must also be able to sign in to a
            // service started from the parsed options.
            QVERIFY(
                api.login(cl->service.accounts.back().email, cl->service.accounts.back().password)
                    .ok());
        } else {
            QVERIFY(!cl);
            QVERIFY2(message.contains(error), qPrintable(message));
        }
    }
};

QTEST_GUILESS_MAIN(AuthTest)
#include "test_auth.moc"
