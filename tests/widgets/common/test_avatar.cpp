/*
 * Drives the Avatar widget and the shared picture cache behind it against a local scripted HTTP
 * server. A typical test registers a reply, builds avatars with config_, whose base address is
 * that server, lets the event loop run until the picture is in, then checks pixels and counts the
 * recorded requests. Server, cache and network manager outlive a single test, so the tests use
 * separate paths, and the eviction test has to stay last because it pushes everything older out of
 * the cache.
 */
#include "app/styles/palette.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/avatar_loader.h"
#include "support/scripted_server.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// PNG is lossless, so a colour put in here can be compared exactly after the avatar has decoded
// and painted it.
QByteArray png(QColor colour, QSize size = {8, 8}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A delay keeps the request in flight long enough for a test to act before the picture arrives.
ScriptedReply picture(QColor colour, int delay_ms = 0) {
    ScriptedReply reply;
    reply.body = png(colour);
    reply.content_type = "image/png";
    reply.delay_ms = delay_ms;
    return reply;
}

// DrawChildren alone leaves out the window background, and the image starts transparent, so a
// pixel the avatar does not paint keeps alpha 0 and the tests can find the circle's edge.
QImage render(Avatar& avatar) {
    QImage image(avatar.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    avatar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data supplies the
// rows for the slot of the same name, which then runs once for each row.
class AvatarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server_;
    AppConfig config_;

    // Counts exact path matches among the records kept since they were last cleared. Earlier
    // tests' requests are included, so a path used by two tests would spoil the count.
    int requests_for(const QString& path) const {
        int n = 0;
        for (const RecordedRequest& r : server_->requests()) {
            n += r.path == path ? 1 : 0;
        }
        return n;
    }
    // The origin is joined as it stands, so the path must begin with a slash.
    QString url(const QString& path) const { return server_->origin() + path; }

private Q_SLOTS:
    // Runs once, before the first test. The base address can only be set after the server exists,
    // because it is built from the server's origin.
    void initTestCase() {
        server_ = std::make_unique<ScriptedServer>();
        config_.site_base_url = server_->origin() + QStringLiteral("/");
    }

    // The first and last words each give their first character in upper case, and words between
    // them are skipped: "Mary  Ann\tLee" splits at any run of blanks and gives "ML". A name
    // without words gives "?".
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks only") << "   \t "
                                     << "?";
        QTest::newRow("one word") << "  sara "
                                  << "S";
        QTest::newRow("two words lower case") << "john smith"
                                              << "JS";
        QTest::newRow("first and last of three") << "Mary  Ann\tLee"
                                                 << "ML";
        QTest::newRow("persian one word") << "مریم"
                                          << "م";
        QTest::newRow("persian two words") << "علی رضایی"
                                           << "عر";
        // U+1D49C takes two UTF-16 units, so taking one QChar would cut it in half. The initial
        // must be a whole code point.
        QTest::newRow("outside the basic plane") << "\U0001D49C x"
                                                 << "\U0001D49CX";
        // Names as labels show them, or with the server's controls.
        QTest::newRow("isolated") << "\u2068سارا Karimi\u2069"
                                  << "سK";
        // U+202E is an invisible direction control. Unless it is skipped, it would become the
        // first initial in place of the J.
        QTest::newRow("override first") << "\u202Ejohn smith"
                                        << "JS";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(Avatar::initials(name), initials);
    }

    // The index picks one of five colour pairs. An empty name sums to 0 and so gets the first
    // pair.
    void colour_index_is_the_sum_of_code_points() {
        QCOMPARE(Avatar::color_index(QString()), 0);
        QCOMPARE(Avatar::color_index(QStringLiteral("a")), 97 % 5);
        QCOMPARE(Avatar::color_index(QStringLiteral("ab")), (97 + 98) % 5);
        // Adding up UTF-16 units would give (55357 + 56832) % 5 = 4, while the code point gives
        // 128512 % 5 = 2, so this row tells the two ways apart.
        QCOMPARE(Avatar::color_index(QStringLiteral("\U0001F600")), int(0x1F600 % 5));
        // The isolates around the name are left out of the sum. Counting them would add 8296 +
        // 8297 and move the index from 0 to 3, so one person would have two colours.
        QCOMPARE(Avatar::color_index(QStringLiteral("\u2068ab\u2069")), (97 + 98) % 5);
    }

    void construction() {
        Avatar avatar(QStringLiteral("Sara"), 46, false, std::nullopt, nullptr, config_);
        QCOMPARE(avatar.size(), QSize(46, 46));
        QCOMPARE(avatar.accessibleName(), QStringLiteral("Avatar: Sara"));
        QCOMPARE(avatar.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!avatar.image_url());
        // A later name must reach screen readers too, not just the painted initials.
        avatar.set_name(QStringLiteral("رضا"));
        QCOMPARE(avatar.accessibleName(), QStringLiteral("Avatar: رضا"));
        QSignalSpy clicked(&avatar, &Avatar::clicked);
        QTest::mouseClick(&avatar, Qt::LeftButton);
        // The right button emits nothing, so the count below stays at 1.
        QTest::mouseClick(&avatar, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
    }

    void painting_of_initials_and_presence() {
        Avatar offline(QString(), 42, false, std::nullopt, nullptr, config_);
        QImage image = render(offline);
        QCOMPARE(image.pixelColor(4, 21), QColor("#E0E7FF")); // empty name: first pair
        QCOMPARE(image.pixelColor(39, 21), QColor("#E0E7FF"));
        // Outside the circle: its centre is near (21, 21) and its radius is 21, while this corner
        // point is about 24 away.
        QCOMPARE(image.pixelColor(38, 38).alpha(), 0);

        // Being online changes the geometry as well as adding the dot. Column 39 was painted for
        // the offline avatar above, but a circle of 39px ends at column 38.
        Avatar online(QString(), 42, true, std::nullopt, nullptr, config_);
        image = render(online);
        // The circle is 3px smaller, and a 10px green dot sits in the corner.
        QCOMPARE(image.pixelColor(39, 18).alpha(), 0);
        QCOMPARE(image.pixelColor(36, 36), QColor(SUCCESS));
        QCOMPARE(image.pixelColor(31, 36), QColor("#FFFFFF")); // its 2px white ring
        QCOMPARE(image.pixelColor(36, 40), QColor("#FFFFFF"));
    }

    void two_avatars_one_request() {
        // The 150 ms delay keeps the first request open while the second avatar is built, so the
        // second has to join a running request instead of finding a cached picture.
        server_->serve_path(QStringLiteral("/pics/shared.png"), picture(Qt::red, 150));
        Avatar first(QStringLiteral("A"), 42, false, QStringLiteral("pics/shared.png"), nullptr,
                     config_);
        // The leading slash is the only difference in spelling. Both forms resolve to the same
        // absolute address, and requests are shared by that address.
        Avatar second(QStringLiteral("B"), 42, false, QStringLiteral("/pics/shared.png"), nullptr,
                      config_);
        QCOMPARE(first.image_url(), std::optional(url(QStringLiteral("/pics/shared.png"))));
        QTRY_VERIFY(first.has_picture() && second.has_picture());
        QCOMPARE(requests_for(QStringLiteral("/pics/shared.png")), 1);
        const RecordedRequest request = server_->requests().back();
        QCOMPARE(request.header("user-agent"), QStringLiteral("Kestrova-Windows/1.0"));
        // Pictures are fetched without the authorization header.
        QVERIFY(request.header("authorization").isEmpty());
        QCOMPARE(render(first).pixelColor(21, 21), QColor(Qt::red));
        // With the application as parent, the manager outlives each avatar and is destroyed
        // together with the application.
        QCOMPARE(avatar_network_manager()->parent(), QCoreApplication::instance());
    }

    // A arrives after 200 ms, when the avatar already wants B, which takes 900 ms. The gap leaves
    // time to see that A went into the cache without being shown.
    void address_changed_while_loading() {
        server_->serve_path(QStringLiteral("/pics/a.png"), picture(Qt::red, 200));
        server_->serve_path(QStringLiteral("/pics/b.png"), picture(Qt::blue, 900));
        Avatar avatar(QStringLiteral("Sara"), 42, false, QStringLiteral("pics/a.png"), nullptr,
                      config_);
        avatar.set_image_url(QStringLiteral("pics/b.png"));
        QTRY_VERIFY(avatar_cache_contains(url(QStringLiteral("/pics/a.png"))));
        // A late reply for an address the avatar has left must not be painted.
        QVERIFY(!avatar.has_picture());
        QTRY_VERIFY(avatar.has_picture());
        QCOMPARE(render(avatar).pixelColor(21, 21), QColor(Qt::blue));
        // Back to A: the cached picture arrives before set_image_url returns.
        avatar.set_image_url(url(QStringLiteral("/pics/a.png")));
        // Checked without waiting: a cache hit is delivered inside the call.
        QVERIFY(avatar.has_picture());
        QCOMPARE(render(avatar).pixelColor(21, 21), QColor(Qt::red));
        QCOMPARE(requests_for(QStringLiteral("/pics/a.png")), 1);
    }

    // Three spellings of one address are compared in resolved form, so switching between them
    // neither drops the picture nor starts a request.
    void relative_then_absolute_does_not_reload() {
        server_->serve_path(QStringLiteral("/pics/same.png"), picture(Qt::green, 100));
        Avatar avatar(QStringLiteral("Sara"), 42, false, QStringLiteral("pics/same.png"), nullptr,
                      config_);
        avatar.set_image_url(QStringLiteral("/pics/same.png"));
        avatar.set_image_url(url(QStringLiteral("/pics/same.png")));
        QTRY_VERIFY(avatar.has_picture());
        avatar.set_image_url(QStringLiteral("pics/same.png"));
        QVERIFY(avatar.has_picture());
        // For a new widget the cache hit happens during construction, so has_picture() is true at
        // once.
        Avatar later(QStringLiteral("Reza"), 42, false, url(QStringLiteral("/pics/same.png")),
                     nullptr, config_);
        QVERIFY(later.has_picture());
        QCOMPARE(requests_for(QStringLiteral("/pics/same.png")), 1);
    }

    void failures_cache_nothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a valid PNG, so only the status can cause the refusal. The next row is the
        // reverse: status and content type are fine, but the bytes do not decode.
        QTest::newRow("404") << 404 << png(Qt::red);
        QTest::newRow("not a picture") << 200 << QByteArray("<html>nope</html>");
    }
    void failures_cache_nothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The row's tag gives each row its own path, so its request count starts at zero.
        const QString path = QStringLiteral("/pics/missing-%1.png").arg(QTest::currentDataTag());
        ScriptedReply reply;
        reply.status = status;
        reply.body = body;
        reply.content_type = "image/png";
        server_->serve_path(path, reply);
        // The cache still holds pictures from earlier tests, so only a change in its size means
        // anything.
        const int cached = avatar_cache_size();
        Avatar avatar(QStringLiteral("Sara Karimi"), 42, false, path, nullptr, config_);
        // The server counts a request when it comes in, before the avatar has dealt with the
        // reply, so this wait alone would let the checks below run too early.
        QTRY_COMPARE(requests_for(path), 1);
        // Let the reply's finishing step run.
        QTRY_VERIFY(!avatar_network_manager()->findChildren<QNetworkReply*>().size());
        QVERIFY(!avatar.has_picture());
        QCOMPARE(avatar_cache_size(), cached);
        Avatar initials_only(QStringLiteral("Sara Karimi"), 42, false, std::nullopt, nullptr,
                             config_);
        // After a failure the avatar paints exactly what it would without an address.
        QCOMPARE(render(avatar), render(initials_only));
        // The failure is not remembered, so a new avatar for the same address asks again.
        Avatar again(QStringLiteral("Sara Karimi"), 42, false, path, nullptr, config_);
        QTRY_COMPARE(requests_for(path), 2);
    }

    void other_schemes_are_refused_without_request() {
        // Clears the earlier records so that request_count() can be compared with zero at the end.
        server_->clear_records();
        // Replies are children of the manager that made them, so their number shows whether any
        // request was started. Without a manager there are none.
        const auto replies = [] {
            return avatar_network_manager()
                       ? avatar_network_manager()->findChildren<QNetworkReply*>().size()
                       : 0;
        };
        const auto before = replies();
        Avatar file(QStringLiteral("x"), 42, false, QStringLiteral("file:///etc/hostname"), nullptr,
                    config_);
        Avatar ftp(QStringLiteral("x"), 42, false, QStringLiteral("ftp://127.0.0.1/a.png"), nullptr,
                   config_);
        // The data scheme is not enough by itself: this one declares HTML, while the PNG address
        // in the next test is accepted.
        Avatar html(QStringLiteral("x"), 42, false,
                    QStringLiteral("data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg=="),
                    nullptr, config_);
        // A refused address is still kept and returned. Only the loading is refused.
        QCOMPARE(file.image_url(), std::optional<QString>(QStringLiteral("file:///etc/hostname")));
        // None of these addresses would reach the scripted server even if loaded, so the number of
        // replies is the check that would notice.
        QCOMPARE(replies(), before);
        QVERIFY(!file.has_picture() && !ftp.has_picture() && !html.has_picture());
        QCOMPARE(server_->request_count(), 0);
    }

    void data_addresses_are_decoded() {
        const QString address = QStringLiteral("data:image/png;base64,") +
                                QString::fromLatin1(png(Qt::magenta).toBase64());
        Avatar avatar(QStringLiteral("x"), 42, false, address, nullptr, config_);
        QTRY_VERIFY(avatar.has_picture());
        QCOMPARE(render(avatar).pixelColor(21, 21), QColor(Qt::magenta));
    }

    // The request does not depend on the widget that started it: the reply is still handled and
    // cached after the avatar is gone.
    void destroyed_while_loading() {
        server_->serve_path(QStringLiteral("/pics/gone.png"), picture(Qt::red, 150));
        auto* avatar = new Avatar(QStringLiteral("x"), 42, false, QStringLiteral("pics/gone.png"),
                                  nullptr, config_);
        delete avatar;
        QTRY_VERIFY(avatar_cache_contains(url(QStringLiteral("/pics/gone.png"))));
    }

    // Painted lists ask without a widget and hear when a picture is in.
    void pictures_for_painted_lists() {
        server_->serve_path(QStringLiteral("/pics/painted.png"), picture(Qt::cyan, 150));
        server_->serve_path(QStringLiteral("/pics/painted-404.png"),
                            ScriptedReply::json("{}", 404));
        const QString address = url(QStringLiteral("/pics/painted.png"));
        const QString missing = url(QStringLiteral("/pics/painted-404.png"));
        // The spy must be connected before the first fetch, or it could miss the signal.
        QSignalSpy ready(avatar_pictures(), &AvatarPictures::picture_ready);
        QVERIFY(cached_avatar_picture(address).isNull());
        QCOMPARE(requests_for(QStringLiteral("/pics/painted.png")), 0); // a look-up asks nothing
        // Two plain fetches and one widget ask for the same address while it is loading, and
        // together they cause one request and one signal.
        fetch_avatar_picture(address);
        fetch_avatar_picture(address);
        Avatar widget(QStringLiteral("x"), 42, false, address, nullptr, config_);
        fetch_avatar_picture(missing);
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready.first().at(0).toString(), address);
        QCOMPARE(cached_avatar_picture(address).toImage().pixelColor(0, 0), QColor(Qt::cyan));
        // No further wait here: once picture_ready has been heard, the widget has its picture too.
        QVERIFY(widget.has_picture());
        QCOMPARE(requests_for(QStringLiteral("/pics/painted.png")), 1);
        fetch_avatar_picture(address); // cached: nothing to fetch
        QTRY_COMPARE(requests_for(QStringLiteral("/pics/painted-404.png")), 1);
        // Waits until the 404 has been dealt with, so the signal count below covers it. Neither
        // the failure nor the fetch of a cached address emits picture_ready.
        QTRY_VERIFY(!avatar_network_manager()->findChildren<QNetworkReply*>().size());
        QCOMPARE(ready.size(), 1);
        QVERIFY(cached_avatar_picture(missing).isNull());
        QCOMPARE(requests_for(QStringLiteral("/pics/painted.png")), 1);
    }

    // Last: it fills the cache.
    void the_257th_picture_evicts_the_first() {
        // Answers any path under /many/, which saves registering 257 of them. Returning nullopt
        // leaves other paths to the server's usual handling.
        server_->set_handler([](const RecordedRequest& r) -> std::optional<ScriptedReply> {
            if (r.path.startsWith(QStringLiteral("/many/"))) {
                return picture(Qt::yellow);
            }
            return std::nullopt;
        });
        std::vector<std::unique_ptr<Avatar>> avatars;
        // The vector owns the avatars through pointers, so the returned pointer stays valid when
        // the vector grows.
        const auto ask = [&](int i) {
            avatars.push_back(std::make_unique<Avatar>(QStringLiteral("x"), 34, false,
                                                       QStringLiteral("/many/%1.png").arg(i),
                                                       nullptr, config_));
            return avatars.back().get();
        };
        const auto cached = [&](int i) {
            return avatar_cache_contains(url(QStringLiteral("/many/%1.png").arg(i)));
        };
        // The first two one at a time, so that their place in the order is known.
        QTRY_VERIFY(ask(0)->has_picture());
        // QTRY_VERIFY evaluates its argument again at each poll, so waiting can create several
        // avatars for one address. They share the request or hit the cache, so the counts are not
        // affected.
        QTRY_VERIFY(ask(1)->has_picture());
        // These load side by side and may finish in any order, which is why only entries 0 and 1
        // are checked for eviction.
        for (int i = 2; i < AVATAR_CACHE_LIMIT; ++i) {
            ask(i);
        }
        QTRY_VERIFY(std::all_of(avatars.begin(), avatars.end(),
                                [](const auto& a) { return a->has_picture(); }));
        // Pictures from earlier tests went in first and have been pushed out by now, leaving
        // /many/0.png up to the last index below the limit.
        QCOMPARE(avatar_cache_size(), AVATAR_CACHE_LIMIT);

        // A cache hit does not move the entry: the 257th still evicts the first.
        QVERIFY(ask(0)->has_picture());
        QTRY_VERIFY(ask(AVATAR_CACHE_LIMIT)->has_picture());
        QCOMPARE(avatar_cache_size(), AVATAR_CACHE_LIMIT);
        QVERIFY(!cached(0));
        QVERIFY(cached(1) && cached(AVATAR_CACHE_LIMIT));

        // Entry 0 has to be loaded again, hence its second request. Storing it pushes out entry 1,
        // by then the oldest.
        Avatar* again = ask(0);
        QVERIFY(!again->has_picture());
        // Polls the stored pointer and not ask(0), so no more avatars are made.
        QTRY_VERIFY(again->has_picture());
        QCOMPARE(requests_for(QStringLiteral("/many/0.png")), 2);
        QVERIFY(!cached(1));
        server_->set_handler(nullptr);
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(AvatarTest)
#include "test_avatar.moc"
