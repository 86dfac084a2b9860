/*
 * Drives a real MessageView against a scripted local server and checks what attachments do:
 * pictures in bubbles, the picture viewer and voice playback. Each test appends JSON messages to
 * the model of a Shown, clicks at points worked out from a row's rectangle, then waits for pixels,
 * player state or recorded requests to change. Addresses opened outside land in a Desktop object.
 * The server's records and that list outlive a test, so tests that compare them clear them first.
 * The point helpers repeat the bubble's layout in numbers and must change along with it.
 */
#include "app/media/media_backend.h"
#include "app/models/message_model.h"
#include "app/styles/palette.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/attachment_widget.h"
#include "app/widgets/messages/message_view.h"
#include "app/widgets/messages/picture_viewer.h"
#include "app/widgets/messages/timeline_media.h"
#include "app/widgets/messages/voice_playback.h"
#include "support/ink.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/pictures.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <memory>

namespace {

ScriptedReply body_reply(QByteArray body, QByteArray type) {
    ScriptedReply reply;
    reply.body = std::move(body);
    reply.content_type = std::move(type);
    return reply;
}

// A 16-bit mono PCM WAV of a tone, `seconds` long at 8 kHz.
QByteArray tone_wav(int seconds) {
    constexpr int RATE = 8000;
    // Two bytes for each sample: 6 seconds make 2 * 8000 * 6 = 96000 bytes.
    QByteArray samples(qsizetype(2) * RATE * seconds, '\0');
    for (qsizetype i = 0; i < samples.size() / 2; ++i) {
        // The peak of 6000 fits well within 16 bits, and the bytes are written low end first
        // whatever the machine's own order.
        qToLittleEndian(qint16(6000 * std::sin(2 * M_PI * 440 * double(i) / RATE)),
                        samples.data() + 2 * i);
    }
    QByteArray wav;
    // The length is passed to append() because these numbers contain zero bytes, at which a plain
    // C string would end.
    const auto u32 = [&wav](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    // The size leaves out the first 8 bytes of the 44-byte header, hence 36 plus the samples:
    // 96036 for 6 seconds.
    u32(quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    // The format block in its fixed order: its length, plain PCM, one channel, samples per second,
    // bytes per second, bytes per sample and bits per sample. A value out of place would make the
    // tone unreadable.
    u32(16);
    u16(1);
    u16(1);
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(samples.size()));
    return wav + samples;
}

// The message carries no text of its own, which the point helpers below rely on. The sender
// decides the bubble's colours, so tests pass "operator" where they need the other kind.
QJsonObject attachment_message(qint64 id, const QString& address, const QString& name,
                               const QString& sender = QStringLiteral("visitor")) {
    return QJsonObject{{"id", id},
                       {"sender", sender},
                       {"attachment_url", address},
                       {"attachment_name", name},
                       {"created_at", "2025-05-15 09:10:00"}};
}

// The middle of an image message's picture frame: the frame is centred in
// a bubble without text, below its top padding.
QPoint picture_centre(const MessageView& view, int row) {
    const QRect box = view.visual_rect(row);
    return QPoint(box.center().x(),
                  box.top() + 11 + 10 + AttachmentWidget::picture_size().height() / 2);
}

// The start of a voice message's wave, in a bubble without text.
QRect wave_start(const MessageView& view, int row) {
    const QRect box = view.visual_rect(row);
    // Only the first 36 pixels of the wave, so a little progress already colours part of it.
    return QRect(box.left() + 14 + 52, box.top() + 11 + 12, 36, 30);
}

// Where on the wave to click for `fraction` of its length.
QPoint on_wave(const MessageView& view, int row, qreal fraction) {
    const QRect box = view.visual_rect(row);
    const int left = box.left() + 14 + 52;
    // For a row 300 wide this leaves 300 - 138 = 162 pixels of wave, and a fraction of 0.75 lands
    // int(121.5) = 121 pixels from its start.
    const int width = box.width() - 28 - 52 - 11 - 7 - 40; // up to the length label
    return QPoint(left + int(fraction * width), box.top() + 11 + 27);
}

QPoint on_play(const MessageView& view, int row) {
    const QRect box = view.visual_rect(row);
    // At the same height as the points of on_wave(), but left of where the wave starts.
    return QPoint(box.left() + 14 + 11 + 17, box.top() + 11 + 27);
}

// The view creates the viewer itself, so a test has to look for it among the top-level windows.
// Hidden ones are passed over, and null means none is open yet, which lets a caller poll.
PictureViewer* open_viewer() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* viewer = qobject_cast<PictureViewer*>(w); viewer && viewer->isVisible()) {
            return viewer;
        }
    }
    return nullptr;
}

} // namespace

// Stands in for the system's programs: it notes each address in order of arrival and opens
// nothing.
class Desktop : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name, so it has to stay a slot called "open" that takes a
    // QUrl.
    void open(const QUrl& url) { opened << url; }
};

class TimelineMediaTest : public QObject {
    Q_OBJECT

    Desktop desktop_;
    // Null until initTestCase has run; url() and requests_for() use it without a check.
    std::unique_ptr<ScriptedServer> server_;
    AppConfig config_;
    QTemporaryDir files_;

    QString url(const QString& path) const { return server_->origin() + path; }
    // Counts requests for exactly this path since the records were last cleared.
    int requests_for(const QString& path) const {
        int n = 0;
        for (const RecordedRequest& r : server_->requests()) {
            n += r.path == path ? 1 : 0;
        }
        return n;
    }

    // A model and a visible view on it, for one test. The model is declared first so that it is
    // destroyed last and the view never outlives it.
    struct Shown {
        MessageModel model;
        MessageView view;
        explicit Shown(const AppConfig& config)
            : view(config) {
            check_model(&model);
            view.set_model(&model);
            view.resize(800, 560);
            view.show();
        }
        // grab() paints the viewport anew, so each call gives the current state, also inside a
        // polling check.
        QImage drawn() { return view.viewport()->grab().toImage(); }
    };

private Q_SLOTS:
    void initTestCase() {
        // Comes first, before any test makes a view that could start playback.
        prefer_media_backend();
        use_application_look();
        for (const char* scheme : {"http", "https", "file"}) {
            // Without these handlers a click in a test would start a real browser or player.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop_, "open");
        }
        server_ = std::make_unique<ScriptedServer>();
        // The origin is known only once the server exists, so the configuration is filled in after
        // it.
        config_.site_base_url = server_->origin() + QStringLiteral("/");
        config_.request_timeout_seconds = 5;
        server_->serve_path("/files/red.png",
                            body_reply(solid_png(Qt::red, {660, 354}), "image/png"));
        // Twice as wide as high; the viewer test checks that this proportion is kept.
        server_->serve_path("/files/wide.png",
                            body_reply(solid_png(QColor(0, 160, 0), {2400, 1200}), "image/png"));
        // Arrives with a good status and a picture's type, so only decoding can fail. It also
        // serves as the body that is not audio.
        server_->serve_path("/files/broken.png", body_reply("not a picture", "image/png"));
        server_->serve_path("/files/a.wav", body_reply(tone_wav(6), "audio/wav"));
        server_->serve_path("/files/b.wav", body_reply(tone_wav(6), "audio/wav"));
        // The target plays well by itself, so if this address fails, the redirect is the cause.
        server_->serve_path("/files/away.wav",
                            ScriptedReply::redirect(QStringLiteral("/files/a.wav")));
        // One byte over the limit, the smallest body that must be refused.
        server_->serve_path("/files/huge.wav",
                            body_reply(QByteArray(VOICE_MAX_BODY_BYTES + 1, 'x'), "audio/wav"));
        QVERIFY(files_.isValid());
    }

    // A picture replaces the placeholder once it has come; one that fails,
    // is missing or may not be fetched keeps it, and asks once.
    void pictures_replace_the_placeholder() {
        Shown s(config_);
        s.view.resize(800, 940); // all four in view
        // Cleared before the messages are added, since from then on the view may ask for their
        // pictures.
        server_->clear_records();
        s.model.append(QList<QJsonObject>{
            attachment_message(1, url("/files/red.png"), "red.png"),
            attachment_message(2, url("/files/broken.png"), "broken.png", "operator"),
            attachment_message(3, url("/files/missing.png"), "missing.png"),
            attachment_message(4, "ftp://127.0.0.1/files/red.png", "ftp.png", "operator")});
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        const QColor red(Qt::red);
        QTRY_VERIFY(s.drawn().pixelColor(picture_centre(s.view, 0)) == red);
        // The picture covers its frame and stays inside it: no red on the
        // frame's rim and beyond it.
        const QImage drawn = s.drawn();
        const QPoint centre = picture_centre(s.view, 0);
        const QSize frame = AttachmentWidget::picture_size();
        // A point close to the frame's lower right corner: red there shows that the picture fills
        // the frame and not just its middle.
        QCOMPARE(drawn.pixelColor(centre + QPoint(frame.width() / 2 - 3, frame.height() / 2 - 6)),
                 red);
        // Three pixels beyond the right edge, and below the same distance above the top edge.
        QVERIFY(drawn.pixelColor(centre + QPoint(frame.width() / 2 + 3, 0)) != red);
        QVERIFY(drawn.pixelColor(centre - QPoint(0, frame.height() / 2 + 3)) != red);

        // Nothing pending means the failed pictures have been answered too. The repaint after it
        // gives a view that forgets failures the chance to ask again, which the counts below would
        // show.
        QTRY_COMPARE(PictureLoader::instance()->pending_count(), 0);
        s.view.viewport()->repaint();
        const QImage after = s.drawn();
        for (int row = 1; row < 4; ++row) {
            QCOMPARE(after.pixelColor(picture_centre(s.view, row)), QColor(PRIMARY_TINT));
        }
        QCOMPARE(requests_for("/files/broken.png"), 1);
        QCOMPARE(requests_for("/files/missing.png"), 1);
        save_screenshot(s.view, QStringLiteral("timeline_pictures"));
    }

    // The operator's own upload shows from its file without a download; one
    // whose file has gone shows the site's copy; a `local_file` the client
    // did not attach is not read. Demo mode, which has no site, shows only
    // the own upload still there.
    void own_uploads_show_from_the_file_data() {
        QTest::addColumn<bool>("demo");
        QTest::newRow("live") << false;
        QTest::newRow("demo") << true;
    }
    void own_uploads_show_from_the_file() {
        QFETCH(bool, demo);
        const QString own = files_.filePath("sent.png");
        const QString foreign = files_.filePath("foreign.png");
        // Both files exist and look alike, so only the registration below can make the view treat
        // them differently.
        for (const QString& path : {own, foreign}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(solid_png(QColor(0, 0, 200), {440, 236}));
        }
        const QString gone = files_.filePath("gone.png");
        // The call is made for its effect, as its result is not used: it makes the path one that
        // the client attached. `foreign` is left out on purpose, and `gone` is registered though
        // no such file exists.
        AttachmentWidget::local_file_address(own);
        AttachmentWidget::local_file_address(gone);
        // A copy, so that demo mode does not carry over into other tests.
        AppConfig config = config_;
        config.demo_mode = demo;
        Shown s(config);
        s.view.resize(800, 940); // all three in view
        server_->clear_records();
        // The server has no picture at this address, so blue in row 0 can come only from the local
        // file.
        QJsonObject sent = attachment_message(1, url("/files/sent.png"), "sent.png", "operator");
        sent.insert("local_file", own);
        // Neither source gives a picture here: the file is not one the client attached, and the
        // server has nothing at this address.
        QJsonObject planted = attachment_message(2, url("/files/other.png"), "x.png");
        planted.insert("local_file", foreign);
        // The site's copy is red, unlike the blue of the local files, so the colour tells where
        // the picture came from.
        QJsonObject removed = attachment_message(3, url("/files/red.png"), "red.png", "operator");
        removed.insert("local_file", gone);
        s.model.append(QList<QJsonObject>{sent, planted, removed});
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QTRY_COMPARE(s.drawn().pixelColor(picture_centre(s.view, 0)), QColor(0, 0, 200));
        QTRY_COMPARE(PictureLoader::instance()->pending_count(), 0);
        QCOMPARE(requests_for("/files/sent.png"), 0);
        // Live, the view turns to the site for the planted message and gets no picture; in demo
        // mode it must not ask at all.
        QCOMPARE(requests_for("/files/other.png"), demo ? 0 : 1);
        QCOMPARE(s.drawn().pixelColor(picture_centre(s.view, 1)), QColor(PRIMARY_TINT));
        if (demo) {
            QCOMPARE(s.drawn().pixelColor(picture_centre(s.view, 2)), QColor(PRIMARY_TINT));
            QCOMPARE(requests_for("/files/red.png"), 0);
        } else {
            QTRY_COMPARE(s.drawn().pixelColor(picture_centre(s.view, 2)), QColor(Qt::red));
        }
    }

    // A click opens the picture in the viewer, fitted to it; zoom, fit
    // again, "open outside" and Esc.
    void the_viewer_fits_zooms_and_closes() {
        Shown s(config_);
        desktop_.opened.clear();
        s.model.append(attachment_message(1, url("/files/wide.png"), "wide.png"));
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, picture_centre(s.view, 0));
        QTRY_VERIFY(open_viewer() != nullptr);
        // The viewer deletes itself when closed, and this pointer then becomes null, which the
        // last check waits for.
        QPointer<PictureViewer> viewer = open_viewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        QTRY_VERIFY(viewer->has_picture());
        QVERIFY(viewer->fitted());
        QLabel* canvas = viewer->canvas();
        // A copy of the rectangle, so it keeps the first size after the window is made narrower
        // further down.
        const QRect room = viewer->findChild<QWidget*>("pictureArea")->rect();
        // Wider than high: it fills the width and keeps its proportions.
        QVERIFY(canvas->width() <= room.width() && canvas->width() >= room.width() - 2);
        // 2400 by 1200 is two to one; the two pixels allow for rounding.
        QVERIFY(std::abs(canvas->width() - 2 * canvas->height()) <= 2);
        const QImage shown = canvas->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(0, 160, 0));
        save_screenshot(*viewer, QStringLiteral("picture_viewer"));

        const qreal fitted = viewer->zoom();
        QTest::mouseClick(viewer->findChild<QPushButton*>("zoomIn"), Qt::LeftButton);
        QCOMPARE(viewer->zoom(), fitted * PictureViewer::ZOOM_STEP);
        QVERIFY(!viewer->fitted());
        // The fitted picture already filled the width, so one step in must make it wider than the
        // area.
        QVERIFY(canvas->width() > room.width());
        // The first press takes back the zoom in, the second goes below the fitted size.
        QTest::keyClick(viewer, Qt::Key_Minus);
        QTest::keyClick(viewer, Qt::Key_Minus);
        QVERIFY(viewer->zoom() < fitted);
        QTest::keyClick(viewer, Qt::Key_0);
        QVERIFY(viewer->fitted());
        QCOMPARE(viewer->zoom(), fitted);
        // Fitted follows the window.
        viewer->resize(viewer->width() - 200, viewer->height());
        // `room` still holds the old width, so a picture that follows the window is at most that
        // less 200. The new layout may come later, hence the wait.
        QTRY_VERIFY(viewer->canvas()->width() <= room.width() - 200);

        QTest::mouseClick(viewer->findChild<QPushButton*>("openOutside"), Qt::LeftButton);
        QCOMPARE(desktop_.opened, QList<QUrl>{QUrl(url("/files/wide.png"))});
        QTest::keyClick(viewer, Qt::Key_Escape);
        // Closing only schedules the deletion, so the pointer turns null a little later.
        QTRY_VERIFY(viewer.isNull());
    }

    // A picture that does not come says so in the viewer; "open outside"
    // still works.
    void the_viewer_says_when_a_picture_fails() {
        desktop_.opened.clear();
        PictureViewer viewer(url("/files/broken.png"), QString(), "broken.png", config_);
        // This viewer lives on the stack, and deleting it on close would free memory that was
        // never allocated on its own.
        viewer.setAttribute(Qt::WA_DeleteOnClose, false);
        viewer.show();
        QTRY_VERIFY(viewer.failed());
        QVERIFY(!viewer.has_picture());
        const auto* status = viewer.findChild<QLabel*>("pictureStatus");
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("تصویر بارگیری نشد."));
        QTest::mouseClick(viewer.findChild<QPushButton*>("openOutside"), Qt::LeftButton);
        QCOMPARE(desktop_.opened, QList<QUrl>{QUrl(url("/files/broken.png"))});
    }

    // Play, progress on the wave, pause, seek by a click; one message at a
    // time, and none once the messages are gone.
    void voice_messages_play_in_the_timeline() {
        Shown s(config_);
        s.model.append(
            QList<QJsonObject>{attachment_message(1, url("/files/a.wav"), "a.wav"),
                               attachment_message(2, url("/files/b.wav"), "b.wav", "operator")});
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        VoicePlayback& voice = s.view.media().voice();
        // Nothing is coloured before playing, so PRIMARY found here later means progress.
        QCOMPARE(colour_pixels(s.drawn(), QColor(PRIMARY), wave_start(s.view, 0), 24), 0);

        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, on_play(s.view, 0));
        QCOMPARE(voice.address(), url("/files/a.wav"));
        QVERIFY(voice.playing());
        // A twentieth of the 6-second tone is 0.3 seconds of sound; the long limit leaves time for
        // the download and for decoding to start.
        QTRY_VERIFY_WITH_TIMEOUT(voice.played() > 0.05, 15000);
        QTRY_VERIFY(colour_pixels(s.drawn(), QColor(PRIMARY), wave_start(s.view, 0), 24) > 0);
        save_screenshot(s.view, QStringLiteral("timeline_voice_playing"));

        // Pause, then a click on the wave moves there and plays on.
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, on_play(s.view, 0));
        QVERIFY(!voice.playing());
        // A pause keeps the message loaded; an empty address would mean it had been let go.
        QCOMPARE(voice.address(), url("/files/a.wav"));
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, on_wave(s.view, 0, 0.75));
        QVERIFY(voice.playing());
        // Below the 0.75 that was clicked, so the player may land a little early, and polled
        // because the position may be reported late.
        QTRY_VERIFY(voice.played() > 0.6);

        // Another message stops the first; only one plays.
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, on_play(s.view, 1));
        QCOMPARE(voice.address(), url("/files/b.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(voice.played() > 0.02, 15000);
        s.view.viewport()->repaint();
        // The first wave must lose its progress colour and not stay half filled.
        QCOMPARE(colour_pixels(s.drawn(), QColor(PRIMARY), wave_start(s.view, 0), 24), 0);
        // Row 1 is the operator's, whose wave shows progress in ON_PRIMARY where the visitor's
        // uses PRIMARY.
        QTRY_VERIFY(colour_pixels(s.drawn(), QColor(ON_PRIMARY), wave_start(s.view, 1), 24) > 0);

        // Another conversation: the messages go, and what played stops.
        s.model.clear();
        // Checked without waiting: clearing the model has to stop the playback before it returns.
        QVERIFY(voice.address().isEmpty());
        QVERIFY(!voice.playing());
    }

    // What cannot be fetched within the rules plays outside, as before.
    void voice_messages_that_cannot_play_open_outside_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << "/files/none.wav";
        QTest::newRow("redirected") << "/files/away.wav";
        QTest::newRow("too large") << "/files/huge.wav";
        // The path ends in .png and the body is not sound, so this row reaches the player's own
        // failure and not one of the download.
        QTest::newRow("not audio") << "/files/broken.png";
    }
    void voice_messages_that_cannot_play_open_outside() {
        QFETCH(QString, path);
        Shown s(config_);
        desktop_.opened.clear();
        QJsonObject voice_message = attachment_message(1, url(path), "v.wav");
        // States the kind outright, so that the message is a voice message in the .png row as
        // well.
        voice_message.insert("attachment_kind", "audio");
        s.model.append(voice_message);
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, on_play(s.view, 0));
        // The whole list is compared: the address is opened once and is the message's own, also
        // for the redirected one, not its target.
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.opened, QList<QUrl>{QUrl(url(path))}, 15000);
        // The failed message must not stay loaded in the player.
        QVERIFY(s.view.media().voice().address().isEmpty());
    }
};

QTEST_MAIN(TimelineMediaTest)
#include "test_timeline_media.moc"
