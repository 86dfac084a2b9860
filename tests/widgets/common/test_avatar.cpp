/*
 * Tests the round avatar and the picture loader that avatars share: initials and colour taken from
 * a name, painting, and pictures fetched from a scripted server. Server and config are made once
 * for all slots, and the loader is a single instance whose cache outlives each slot. Slots that
 * download therefore use paths of their own, which keeps their request counts apart, and register
 * the reply before building the avatar that asks for it.
 */
#include "app/styles/palette.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/picture_loader.h"
#include "support/pictures.h"
#include "support/scripted_server.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A PNG of one colour, so that a single pixel tells which picture was painted. The delay holds the
// reply back while a test acts on a download still under way.
ScriptedReply picture(QColor colour, int delay_ms = 0, QSize size = {8, 8}) {
    ScriptedReply reply;
    reply.body = solid_png(colour, size);
    reply.content_type = "image/png";
    reply.delay_ms = delay_ms;
    return reply;
}

// Paints on a transparent image and leaves out the window background, so a pixel the avatar
// doesn't touch keeps alpha 0. The checks outside the circle depend on that.
QImage render(Avatar& avatar) {
    QImage image(avatar.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    avatar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class AvatarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server_;
    // Avatars resolve relative addresses against site_base_url, which initTestCase points at the
    // server.
    AppConfig config_;

    // Counts exact matches of the path among the requests recorded since the server started or
    // since clear_records was last called.
    int requests_for(const QString& path) const {
        int n = 0;
        for (const RecordedRequest& r : server_->requests()) {
            n += r.path == path ? 1 : 0;
        }
        return n;
    }
    // The path must start with a slash, because it is joined to the origin as it stands.
    QString url(const QString& path) const { return server_->origin() + path; }

private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<ScriptedServer>();
        config_.site_base_url = server_->origin() + QStringLiteral("/");
    }

    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("empty") << ""
                               << "?";
        // Blanks of any kind separate words and are not words themselves, so this name ends up
        // like the empty one.
        QTest::newRow("blanks only") << "   \t "
                                     << "?";
        QTest::newRow("one word") << "  sara "
                                  << "S";
        QTest::newRow("two words lower case") << "john smith"
                                              << "JS";
        // Only the first and last words count: "Ann" is skipped, and the double blank and the tab
        // make no empty words.
        QTest::newRow("first and last of three") << "Mary  Ann\tLee"
                                                 << "ML";
        QTest::newRow("persian one word") << "مریم"
                                          << "م";
        QTest::newRow("persian two words") << "علی رضایی"
                                           << "عر";
        // U+1D49C takes two UTF-16 units. Initials have to be cut by code point, or half a
        // surrogate pair would be shown. It has no upper case form and stays as it is, while "x"
        // becomes "X".
        QTest::newRow("outside the basic plane") << "\U0001D49C x"
                                                 << "\U0001D49CX";
        // Names as labels show them, or with the server's controls.
        QTest::newRow("isolated") << "\u2068سارا Karimi\u2069"
                                  << "سK";
        QTest::newRow("override first") << "\u202Ejohn smith"
                                        << "JS";
        // Initials are letters: digits and symbols give none.
        QTest::newRow("guest with a number") << "مهمان 7"
                                             << "م";
        QTest::newRow("persian digits between") << "کاربر ۱۲ رضایی"
                                                << "کر";
        // The bracket is passed over to reach the first letter of its word, and "42" has none to
        // give, so one initial is left.
        QTest::newRow("letter after a symbol") << "(sara) 42"
                                               << "S";
        QTest::newRow("no letter at all") << "0912 345 6789"
                                          << "?";
        QTest::newRow("symbols only") << "+++ ..."
                                      << "?";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(Avatar::initials(name), initials);
    }

    void colour_index_is_the_sum_of_code_points() {
        QCOMPARE(Avatar::color_index(QString()), 0);
        QCOMPARE(Avatar::color_index(QStringLiteral("a")), 97 % 5);
        QCOMPARE(Avatar::color_index(QStringLiteral("ab")), (97 + 98) % 5);
        // Surrogates must be joined before adding. U+1F600 is 128512, which leaves 2 when divided
        // by 5; adding its two halves, 55357 and 56832, would leave 4.
        QCOMPARE(Avatar::color_index(QStringLiteral("\U0001F600")), int(0x1F600 % 5));
        // The isolate marks around a shown name are not counted, so it keeps the colour of the
        // bare name: 195 leaves 0, whereas with the marks (8296 and 8297) the sum would leave 3.
        QCOMPARE(Avatar::color_index(QStringLiteral("\u2068ab\u2069")), (97 + 98) % 5);
    }

    void construction() {
        Avatar avatar(QStringLiteral("Sara"), 46, false, std::nullopt, nullptr, config_);
        QCOMPARE(avatar.size(), QSize(46, 46));
        QCOMPARE(avatar.accessibleName(), QStringLiteral("تصویر Sara"));
        QCOMPARE(avatar.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!avatar.image_url());
        avatar.set_name(QStringLiteral("رضا"));
        QCOMPARE(avatar.accessibleName(), QStringLiteral("تصویر رضا"));
        QSignalSpy clicked(&avatar, &Avatar::clicked);
        QTest::mouseClick(&avatar, Qt::LeftButton);
        // Only the left click is expected to be reported, hence one signal from two clicks.
        QTest::mouseClick(&avatar, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
    }

    void painting_of_initials_and_presence() {
        Avatar offline(QString(), 42, false, std::nullopt, nullptr, config_);
        QImage image = render(offline);
        // The samples lie near the left and right edges, away from the middle where the initials
        // are drawn. In a 42px circle they are about 17 and 18 pixels from the centre, within the
        // radius of 21.
        QCOMPARE(image.pixelColor(4, 21), QColor("#E0E7FF")); // empty name: first pair
        QCOMPARE(image.pixelColor(39, 21), QColor("#E0E7FF"));
        // Some 25 pixels from the centre, so outside the circle: only a presence dot could colour
        // this pixel, and an offline avatar has none.
        QCOMPARE(image.pixelColor(38, 38).alpha(), 0);

        Avatar online(QString(), 42, true, std::nullopt, nullptr, config_);
        image = render(online);
        // The circle is 3px smaller, and a 10px green dot sits in the corner.
        QCOMPARE(image.pixelColor(39, 18).alpha(), 0);
        QCOMPARE(image.pixelColor(36, 36), QColor(SUCCESS));
        QCOMPARE(image.pixelColor(31, 36), QColor("#FFFFFF")); // its 2px white ring
        QCOMPARE(image.pixelColor(36, 40), QColor("#FFFFFF"));
    }

    void two_avatars_one_request() {
        server_->serve_path(QStringLiteral("/pics/shared.png"), picture(Qt::red, 150));
        Avatar first(QStringLiteral("A"), 42, false, QStringLiteral("pics/shared.png"), nullptr,
                     config_);
        // The same picture, spelt with a leading slash. No events run between the two
        // constructors, so the first download can't have finished, and the loader has to recognise
        // the resolved address to let both avatars wait for one request.
        Avatar second(QStringLiteral("B"), 42, false, QStringLiteral("/pics/shared.png"), nullptr,
                      config_);
        QCOMPARE(first.image_url(), std::optional(url(QStringLiteral("/pics/shared.png"))));
        QTRY_VERIFY(first.has_picture() && second.has_picture());
        QCOMPARE(requests_for(QStringLiteral("/pics/shared.png")), 1);
        const RecordedRequest request = server_->requests().back();
        QCOMPARE(request.header("user-agent"), QStringLiteral("Kestrova-Windows/1.0"));
        // Pictures are asked for without credentials.
        QVERIFY(request.header("authorization").isEmpty());
        QCOMPARE(render(first).pixelColor(21, 21), QColor(Qt::red));
    }

    // Each avatar gets the picture decoded for its own size, from one download.
    void decoded_for_the_size_shown() {
        server_->serve_path(QStringLiteral("/pics/wide.png"),
                            picture(Qt::darkGreen, 150, QSize(400, 200)));
        Avatar small(QStringLiteral("A"), 42, false, QStringLiteral("pics/wide.png"), nullptr,
                     config_);
        Avatar large(QStringLiteral("B"), 86, false, QStringLiteral("pics/wide.png"), nullptr,
                     config_);
        QTRY_VERIFY(small.has_picture() && large.has_picture());
        // The shorter side is scaled to the avatar and the proportions are kept, so the circle is
        // filled and the excess lies on the longer side. From 400 × 200 that gives 84 × 42 for a
        // 42px avatar and 172 × 86 for an 86px one.
        QCOMPARE(small.picture().size(), QSize(84, 42));
        QCOMPARE(large.picture().size(), QSize(172, 86));
        QCOMPARE(requests_for(QStringLiteral("/pics/wide.png")), 1);
        QCOMPARE(render(small).pixelColor(21, 21), QColor(Qt::darkGreen));
        // The size in device pixels is the shown size times the screen's ratio: 46 × 1.5 = 69.
        QCOMPARE(Avatar::picture_size(46, 1.5), QSize(69, 69));
    }

    void address_changed_while_loading() {
        server_->serve_path(QStringLiteral("/pics/a.png"), picture(Qt::red, 200));
        // B is held back much longer than A, so that there is a time when A has arrived and B has
        // not.
        server_->serve_path(QStringLiteral("/pics/b.png"), picture(Qt::blue, 900));
        Avatar avatar(QStringLiteral("Sara"), 42, false, QStringLiteral("pics/a.png"), nullptr,
                      config_);
        avatar.set_image_url(QStringLiteral("pics/b.png"));
        // The download of A goes on after the avatar has turned to B, and its picture still lands
        // in the cache. Waiting for it here makes the next check meaningful: the late A must not
        // appear in an avatar that now wants B.
        QTRY_VERIFY(!PictureLoader::instance()
                         ->cached(url(QStringLiteral("/pics/a.png")), QSize(42, 42))
                         .isNull());
        QVERIFY(!avatar.has_picture());
        QTRY_VERIFY(avatar.has_picture());
        QCOMPARE(render(avatar).pixelColor(21, 21), QColor(Qt::blue));
        // Back to A: the cached picture arrives before set_image_url returns.
        avatar.set_image_url(url(QStringLiteral("/pics/a.png")));
        QVERIFY(avatar.has_picture());
        QCOMPARE(render(avatar).pixelColor(21, 21), QColor(Qt::red));
        // The return to A was served from the cache, so the first request is still the only one.
        QCOMPARE(requests_for(QStringLiteral("/pics/a.png")), 1);
    }

    void relative_then_absolute_does_not_reload() {
        server_->serve_path(QStringLiteral("/pics/same.png"), picture(Qt::green, 100));
        Avatar avatar(QStringLiteral("Sara"), 42, false, QStringLiteral("pics/same.png"), nullptr,
                      config_);
        // Both calls spell the address already being loaded, and come before any events run. They
        // must neither start a second download nor lose the first.
        avatar.set_image_url(QStringLiteral("/pics/same.png"));
        avatar.set_image_url(url(QStringLiteral("/pics/same.png")));
        QTRY_VERIFY(avatar.has_picture());
        avatar.set_image_url(QStringLiteral("pics/same.png"));
        // Checked at once, without running events: setting the same address again must not clear
        // the picture, even for a moment.
        QVERIFY(avatar.has_picture());
        Avatar later(QStringLiteral("Reza"), 42, false, url(QStringLiteral("/pics/same.png")),
                     nullptr, config_);
        // With the picture in the cache, an avatar has it by the end of its constructor.
        QVERIFY(later.has_picture());
        QCOMPARE(requests_for(QStringLiteral("/pics/same.png")), 1);
    }

    void failures_cache_nothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a valid picture, so only the status can make this fail. The next row is the
        // reverse: a good status and an image content type, with a body that can't be decoded.
        QTest::newRow("404") << 404 << solid_png(Qt::red);
        QTest::newRow("not a picture") << 200 << QByteArray("<html>nope</html>");
    }
    void failures_cache_nothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The row's name is part of the path, so each row counts its requests from zero.
        const QString path = QStringLiteral("/pics/missing-%1.png").arg(QTest::currentDataTag());
        ScriptedReply reply;
        reply.status = status;
        reply.body = body;
        reply.content_type = "image/png";
        server_->serve_path(path, reply);
        PictureLoader* loader = PictureLoader::instance();
        // Earlier slots may have filled the cache, so the test compares with the count before the
        // load instead of with zero.
        const int cached = loader->cache_count();
        Avatar avatar(QStringLiteral("Sara Karimi"), 42, false, path, nullptr, config_);
        QTRY_COMPARE(requests_for(path), 1);
        // The request must have been seen first: only then does an empty queue mean that the reply
        // was handled, and that the avatar's lack of a picture is final.
        QTRY_COMPARE(loader->pending_count(), 0);
        QVERIFY(!avatar.has_picture());
        QCOMPARE(loader->cache_count(), cached);
        Avatar initials_only(QStringLiteral("Sara Karimi"), 42, false, std::nullopt, nullptr,
                             config_);
        // After a failure the avatar paints exactly what one with the same name and no address
        // does.
        QCOMPARE(render(avatar), render(initials_only));
        // A failure isn't remembered either: the next avatar with this address asks the server
        // again, which makes two requests.
        Avatar again(QStringLiteral("Sara Karimi"), 42, false, path, nullptr, config_);
        QTRY_COMPARE(requests_for(path), 2);
    }

    void other_schemes_are_refused_without_request() {
        // Downloads an earlier case left running settle first, so what is
        // pending below can only be one of these.
        QTRY_COMPARE(PictureLoader::instance()->pending_count(), 0);
        server_->clear_records();
        Avatar file(QStringLiteral("x"), 42, false, QStringLiteral("file:///etc/hostname"), nullptr,
                    config_);
        Avatar ftp(QStringLiteral("x"), 42, false, QStringLiteral("ftp://127.0.0.1/a.png"), nullptr,
                   config_);
        // The data scheme alone isn't enough; the declared type has to be a picture.
        Avatar html(QStringLiteral("x"), 42, false,
                    QStringLiteral("data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg=="),
                    nullptr, config_);
        // The address is kept as given even though it is refused, so image_url says nothing about
        // whether a picture will come.
        QCOMPARE(file.image_url(), std::optional<QString>(QStringLiteral("file:///etc/hostname")));
        // Read before any events run, so a load started by one of the constructors would still be
        // counted here.
        QCOMPARE(PictureLoader::instance()->pending_count(), 0);
        QVERIFY(!file.has_picture() && !ftp.has_picture() && !html.has_picture());
        QCOMPARE(server_->request_count(), 0);
    }

    void data_addresses_are_decoded() {
        // The picture travels inside the address, so no reply is registered with the server.
        const QString address = QStringLiteral("data:image/png;base64,") +
                                QString::fromLatin1(solid_png(Qt::magenta).toBase64());
        Avatar avatar(QStringLiteral("x"), 42, false, address, nullptr, config_);
        QTRY_VERIFY(avatar.has_picture());
        QCOMPARE(render(avatar).pixelColor(21, 21), QColor(Qt::magenta));
    }

    void destroyed_while_loading() {
        server_->serve_path(QStringLiteral("/pics/gone.png"), picture(Qt::red, 150));
        auto* avatar = new Avatar(QStringLiteral("x"), 42, false, QStringLiteral("pics/gone.png"),
                                  nullptr, config_);
        // Deleted before any events run, so the reply can only arrive afterwards. The loader, not
        // the avatar, carries the download: it must finish into the cache without touching the
        // deleted widget.
        delete avatar;
        QTRY_VERIFY(!PictureLoader::instance()
                         ->cached(url(QStringLiteral("/pics/gone.png")), QSize(42, 42))
                         .isNull());
    }

    // Painted lists ask without a widget and hear when a picture is in.
    void pictures_for_painted_lists() {
        server_->serve_path(QStringLiteral("/pics/painted.png"), picture(Qt::cyan, 150));
        server_->serve_path(QStringLiteral("/pics/painted-404.png"),
                            ScriptedReply::json("{}", 404));
        const QString address = url(QStringLiteral("/pics/painted.png"));
        const QString missing = url(QStringLiteral("/pics/painted-404.png"));
        const QSize size(42, 42);
        PictureLoader* loader = PictureLoader::instance();
        QSignalSpy ready(loader, &PictureLoader::picture_ready);
        QSignalSpy failed(loader, &PictureLoader::picture_failed);
        QVERIFY(loader->cached(address, size).isNull());
        QCOMPARE(requests_for(QStringLiteral("/pics/painted.png")), 0); // a look-up asks nothing
        // Two fetches and a widget ask for the same address and size while nothing is cached. They
        // have to share one request and one picture_ready signal.
        loader->fetch(address, size, config_);
        loader->fetch(address, size, config_);
        Avatar widget(QStringLiteral("x"), 42, false, address, nullptr, config_);
        loader->fetch(missing, size, config_);
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready.first().at(0).toString(), address);
        // The signal carries the size along with the address, because a picture is cached
        // separately for each size it is decoded for.
        QCOMPARE(ready.first().at(1).toSize(), size);
        QCOMPARE(loader->cached(address, size).toImage().pixelColor(0, 0), QColor(Qt::cyan));
        QVERIFY(widget.has_picture());
        QCOMPARE(requests_for(QStringLiteral("/pics/painted.png")), 1);
        loader->fetch(address, size, config_); // cached: nothing to fetch
        // Waiting for the failure also gives the repeated fetch above time to show an effect. The
        // counts below prove it had none: no second signal and no second request.
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), missing);
        // An error status from the server is reported as a Network failure, and leaves neither a
        // pending entry nor a cached picture.
        QCOMPARE(failed.first().at(1).value<PictureLoader::Failure>(),
                 PictureLoader::Failure::Network);
        QCOMPARE(loader->pending_count(), 0);
        QCOMPARE(ready.size(), 1);
        QVERIFY(loader->cached(missing, size).isNull());
        QCOMPARE(requests_for(QStringLiteral("/pics/painted.png")), 1);
    }
};

QTEST_MAIN(AvatarTest)
#include "test_avatar.moc"
