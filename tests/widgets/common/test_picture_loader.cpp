#include "app/widgets/common/picture_loader.h"
#include "support/pictures.h"
#include "support/scripted_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

using Failure = PictureLoader::Failure;

constexpr QSize SHOWN{46, 46};

ScriptedReply picture_reply(QByteArray body) {
    ScriptedReply reply;
    reply.body = std::move(body);
    reply.content_type = "image/png";
    return reply;
}

} // namespace

class PictureLoaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server_;
    std::unique_ptr<ScriptedServer> elsewhere_; // another port on the same host
    AppConfig config_;

    PictureLoader* loader() const { return PictureLoader::instance(); }
    QString url(const QString& path) const { return server_->origin() + path; }
    int requests_for(const ScriptedServer& server, const QString& path) const {
        int n = 0;
        for (const RecordedRequest& r : server.requests()) {
            n += r.path == path ? 1 : 0;
        }
        return n;
    }

    // What happened to `address`: ready, or the failure.
    struct Outcome {
        bool ready = false;
        Failure failure = Failure::Refused;
    };
    Outcome load(const QString& address, QSize size = SHOWN, int timeout_ms = 30000) {
        QSignalSpy ready(loader(), &PictureLoader::picture_ready);
        QSignalSpy failed(loader(), &PictureLoader::picture_failed);
        const auto about = [&address](const QSignalSpy& spy) {
            for (const QList<QVariant>& args : spy) {
                if (args.at(0).toString() == address) {
                    return true;
                }
            }
            return false;
        };
        loader()->fetch(address, size, config_);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(about(ready) || about(failed), timeout_ms); }();
        Outcome outcome;
        outcome.ready = about(ready);
        for (const QList<QVariant>& args : failed) {
            if (args.at(0).toString() == address) {
                outcome.failure = args.at(1).value<Failure>();
            }
        }
        return outcome;
    }

private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<ScriptedServer>();
        elsewhere_ = std::make_unique<ScriptedServer>();
        config_.site_base_url = server_->origin() + QStringLiteral("/");
        // Long enough that a loaded machine never leaves a big body silent
        // for so long; the silent rows below stay well past it.
        config_.request_timeout_seconds = 2;
    }

    void fetchable_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fetchable");
        QTest::newRow("http") << "http://cdn.example/a.png" << true;
        QTest::newRow("https") << "HTTPS://cdn.example/a.png" << true;
        QTest::newRow("http on its port") << "http://cdn.example:80/a.png" << true;
        QTest::newRow("https on its port") << "https://cdn.example:443/a.png" << true;
        QTest::newRow("http on another port") << "http://cdn.example:8080/a.png" << false;
        QTest::newRow("http on https's port") << "http://cdn.example:443/a.png" << false;
        QTest::newRow("ssh's port") << "http://10.0.0.1:22/a.png" << false;
        QTest::newRow("the site's own port") << "http://127.0.0.1:PORT/a.png" << true;
        QTest::newRow("the site's port elsewhere") << "http://10.0.0.1:PORT/a.png" << false;
        QTest::newRow("no host") << "http:///a.png" << false;
        QTest::newRow("data picture") << "data:image/png;base64,AAAA" << true;
        QTest::newRow("data markup") << "data:text/html;base64,PGI+" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "a.png" << false;
    }
    void fetchable() {
        QFETCH(QString, address);
        QFETCH(bool, fetchable);
        address.replace(QStringLiteral("PORT"), QString::number(server_->port()));
        QCOMPARE(PictureLoader::fetchable(QUrl(address), config_), fetchable);
    }

    void refused_without_a_request_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("ftp") << "ftp://127.0.0.1/a.png";
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("data markup") << "data:text/html;base64,PGI+";
        QTest::newRow("another port") << "http://127.0.0.1:PORT/a.png";
    }
    void refused_without_a_request() {
        QFETCH(QString, address);
        server_->clear_records();
        elsewhere_->clear_records();
        address.replace(QStringLiteral("PORT"), QString::number(elsewhere_->port()));
        const Outcome outcome = load(address);
        QVERIFY(!outcome.ready);
        QCOMPARE(outcome.failure, Failure::Refused);
        QCOMPARE(loader()->pending_count(), 0);
        QCOMPARE(server_->request_count() + elsewhere_->request_count(), 0);
    }

    void hostile_downloads_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("most_requests");

        const QByteArray small = solid_png(Qt::red);
        ScriptedReply huge = picture_reply(small);
        huge.repeat_to = 300 * 1024 * 1024;
        QTest::newRow("300 MB announced") << huge << false << Failure::TooLarge << 1;
        ScriptedReply endless = huge;
        endless.chunked = true;
        QTest::newRow("300 MB chunked") << endless << false << Failure::TooLarge << 1;
        // Bytes after the picture's end are allowed up to the limit.
        QTest::newRow("at the limit")
            << picture_reply(small + QByteArray(PICTURE_MAX_BODY_BYTES - small.size(), '\0'))
            << true << Failure::Refused << 1;
        QTest::newRow("too many pixels")
            << picture_reply(png_claiming({5600, 5600})) << false << Failure::TooManyPixels << 1;
        QTest::newRow("not a picture")
            << picture_reply("<html>nope</html>") << false << Failure::NotAPicture << 1;
        ScriptedReply silent = picture_reply(small);
        silent.delay_ms = 5000;
        QTest::newRow("no headers within the time-out")
            << silent << false << Failure::TimedOut << 1;
        QTest::newRow("stalled in the body")
            << ScriptedReply::stall(small, 10, 5000) << false << Failure::TimedOut << 1;
        // A steady trickle is slow, but never silent for the time-out.
        ScriptedReply slow = ScriptedReply::trickle(small, 25);
        slow.content_type = "image/png";
        QTest::newRow("slow but steady") << slow << true << Failure::Refused << 1;
        QTest::newRow("404") << ScriptedReply::json("{}", 404) << false << Failure::Network << 1;
        ScriptedReply challenge = ScriptedReply::json("{}", 401);
        challenge.headers.emplace_back("WWW-Authenticate", "Basic realm=\"pictures\"");
        QTest::newRow("asks for credentials") << challenge << false << Failure::Network << 1;

        QTest::newRow("redirect to ftp")
            << ScriptedReply::redirect("ftp://127.0.0.1/a.png") << false << Failure::Redirect << 1;
        QTest::newRow("redirect to a file")
            << ScriptedReply::redirect("file:///etc/hostname") << false << Failure::Redirect << 1;
        QTest::newRow("redirect to a data picture")
            << ScriptedReply::redirect(QStringLiteral("data:image/png;base64,") +
                                       QString::fromLatin1(small.toBase64()))
            << false << Failure::Redirect << 1;
        QTest::newRow("redirect to another port")
            << ScriptedReply::redirect(elsewhere_->origin() + "/a.png") << false
            << Failure::Redirect << 1;
        QTest::newRow("redirect with credentials")
            << ScriptedReply::redirect("http://user:secret@127.0.0.1:" +
                                       QString::number(server_->port()) + "/hostile/ok")
            << false << Failure::Redirect << 1;
        QTest::newRow("redirect loop") << ScriptedReply::redirect("/hostile/redirect-loop") << false
                                       << Failure::Redirect << PICTURE_MAX_REDIRECTS + 1;
    }
    void hostile_downloads() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, ready);
        QFETCH(Failure, failure);
        QFETCH(int, most_requests);
        const QString path = QStringLiteral("/hostile/") +
                             QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        server_->serve_path(path, reply);
        server_->serve_path(QStringLiteral("/hostile/ok"), picture_reply(solid_png(Qt::red)));
        server_->clear_records();
        elsewhere_->clear_records();
        const QString address = url(path);
        const Outcome outcome = load(address);
        QCOMPARE(outcome.ready, ready);
        if (!ready) {
            QCOMPARE(outcome.failure, failure);
            QVERIFY(loader()->cached(address, SHOWN).isNull());
        }
        QVERIFY(server_->request_count() <= most_requests);
        QCOMPARE(elsewhere_->request_count(), 0);
        QTRY_COMPARE(loader()->pending_count(), 0);
    }

    void redirects_on_the_site_are_followed() {
        server_->serve_path(QStringLiteral("/moved/a.png"),
                            ScriptedReply::redirect(QStringLiteral("/moved/b.png")));
        server_->serve_path(QStringLiteral("/moved/b.png"),
                            ScriptedReply::redirect(url(QStringLiteral("/moved/c.png")), 301));
        server_->serve_path(QStringLiteral("/moved/c.png"), picture_reply(solid_png(Qt::blue)));
        const Outcome outcome = load(url(QStringLiteral("/moved/a.png")));
        QVERIFY(outcome.ready);
        QCOMPARE(
            loader()->cached(url(QStringLiteral("/moved/a.png")), SHOWN).toImage().pixelColor(0, 0),
            QColor(Qt::blue));
    }

    void never_from_https_to_http() {
        ScriptedServer tls(ScriptedServer::Tls::SelfSigned);
        const QString plain = QStringLiteral("http://127.0.0.1:%1").arg(tls.port());
        tls.serve_path(QStringLiteral("/down.png"), ScriptedReply::redirect(plain + "/a.png"));
        tls.serve_path(QStringLiteral("/across.png"),
                       ScriptedReply::redirect(tls.origin() + "/a.png"));
        tls.serve_path(QStringLiteral("/a.png"), picture_reply(solid_png(Qt::green)));
        const AppConfig saved = config_;
        config_.site_base_url = tls.origin() + QStringLiteral("/");
        config_.verify_tls = false;
        const Outcome down = load(tls.origin() + QStringLiteral("/down.png"));
        const Outcome across = load(tls.origin() + QStringLiteral("/across.png"));
        config_ = saved;
        QVERIFY(!down.ready);
        QCOMPARE(down.failure, Failure::Redirect);
        QVERIFY(across.ready);
        QCOMPARE(requests_for(tls, QStringLiteral("/a.png")), 1);
    }

    // The time-out since the last byte frees the host's connections: the
    // picture asked for after more stalled ones than there are connections
    // still arrives, and the stalled ones are not queued behind one another
    // with their time-outs running.
    void stalled_downloads_do_not_hold_the_host() {
        const int stalled = PICTURE_DOWNLOADS_PER_HOST + 2;
        QSignalSpy failed(loader(), &PictureLoader::picture_failed);
        for (int i = 0; i < stalled; ++i) {
            const QString path = QStringLiteral("/stalled/%1.png").arg(i);
            server_->serve_path(path, ScriptedReply::stall(solid_png(Qt::red), 10, 4000));
            loader()->fetch(url(path), SHOWN, config_);
        }
        server_->serve_path(QStringLiteral("/stalled/after.png"),
                            picture_reply(solid_png(Qt::yellow)));
        const Outcome after = load(url(QStringLiteral("/stalled/after.png")), SHOWN, 8000);
        QVERIFY(after.ready);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), stalled, 8000);
        for (const QList<QVariant>& args : failed) {
            QCOMPARE(args.at(1).value<Failure>(), Failure::TimedOut);
        }
        for (int i = 0; i < stalled; ++i) {
            QCOMPARE(requests_for(*server_, QStringLiteral("/stalled/%1.png").arg(i)), 1);
        }
    }

    void sends_no_credentials() {
        ScriptedReply with_cookie = picture_reply(solid_png(Qt::red));
        with_cookie.headers.emplace_back("Set-Cookie", "sid=secret; Path=/");
        server_->serve_path(QStringLiteral("/private/first.png"), with_cookie);
        server_->serve_path(QStringLiteral("/private/second.png"),
                            picture_reply(solid_png(Qt::red)));
        ScriptedReply challenge = ScriptedReply::json("{}", 401);
        challenge.headers.emplace_back("WWW-Authenticate", "Basic realm=\"pictures\"");
        server_->serve_path(QStringLiteral("/private/third.png"), challenge);
        server_->clear_records();
        QVERIFY(load(url(QStringLiteral("/private/first.png"))).ready);
        QVERIFY(load(url(QStringLiteral("/private/second.png"))).ready);
        const QString with_user = QStringLiteral("http://operator:secret@127.0.0.1:%1/private/"
                                                 "third.png")
                                      .arg(server_->port());
        QCOMPARE(load(with_user).failure, Failure::Network);
        QCOMPARE(server_->request_count(), 3);
        for (const RecordedRequest& r : server_->requests()) {
            QVERIFY(r.header("cookie").isEmpty());
            QVERIFY(r.header("authorization").isEmpty());
            QCOMPARE(r.header("user-agent"), QString::fromLatin1(PICTURE_USER_AGENT));
        }
    }

    void one_download_for_every_size_asked() {
        server_->serve_path(QStringLiteral("/sizes.png"), [] {
            ScriptedReply r = picture_reply(solid_png(Qt::red, {300, 300}));
            r.delay_ms = 200;
            return r;
        }());
        QSignalSpy ready(loader(), &PictureLoader::picture_ready);
        const QString address = url(QStringLiteral("/sizes.png"));
        loader()->fetch(address, {40, 40}, config_);
        loader()->fetch(address, {80, 80}, config_);
        loader()->fetch(address, {40, 40}, config_);
        QTRY_COMPARE(ready.size(), 2);
        QCOMPARE(loader()->cached(address, {40, 40}).size(), QSize(40, 40));
        QCOMPARE(loader()->cached(address, {80, 80}).size(), QSize(80, 80));
        QCOMPARE(requests_for(*server_, QStringLiteral("/sizes.png")), 1);
    }

    // Last: it fills the cache.
    void the_cache_is_bounded_by_bytes() {
        // Each decoded picture takes 4 MiB: `fit` of them fill the cache.
        const QSize side(1024, 1024);
        const qint64 each = 1024 * 1024 * 4;
        const int fit = int(PICTURE_CACHE_BYTES / each);
        server_->set_handler([](const RecordedRequest& r) -> std::optional<ScriptedReply> {
            if (r.path.startsWith(QStringLiteral("/big/"))) {
                return picture_reply(solid_png(Qt::yellow, {1024, 1024}));
            }
            return std::nullopt;
        });
        const auto address = [&](int i) { return url(QStringLiteral("/big/%1.png").arg(i)); };
        const auto cached = [&](int i) { return !loader()->cached(address(i), side).isNull(); };
        for (int i = 0; i < fit; ++i) {
            QVERIFY(load(address(i), side).ready);
        }
        QVERIFY(loader()->cache_bytes() <= PICTURE_CACHE_BYTES);
        QVERIFY(cached(fit - 1));
        // A look-up makes a picture the most recently used: one more
        // evicts the second.
        QVERIFY(cached(0));
        QVERIFY(load(address(fit), side).ready);
        QVERIFY(cached(0) && !cached(1) && cached(fit));
        QCOMPARE(loader()->cache_bytes(), PICTURE_CACHE_BYTES);
        QCOMPARE(loader()->cache_count(), PICTURE_CACHE_BYTES / each);

        // One larger than the whole cache is handed over but not kept.
        QSignalSpy ready(loader(), &PictureLoader::picture_ready);
        server_->serve_path(QStringLiteral("/huge.png"),
                            picture_reply(solid_png(Qt::red, {4096, 4096})));
        QVERIFY(load(url(QStringLiteral("/huge.png")), {4096, 4096}).ready);
        QCOMPARE(ready.first().at(2).value<QPixmap>().size(), QSize(4096, 4096));
        QVERIFY(loader()->cached(url(QStringLiteral("/huge.png")), {4096, 4096}).isNull());
        QVERIFY(cached(fit));
        server_->set_handler(nullptr);
    }
};

QTEST_MAIN(PictureLoaderTest)
#include "test_picture_loader.moc"
