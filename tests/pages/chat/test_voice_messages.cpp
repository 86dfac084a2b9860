// Voice messages from the composer's microphone, for real: Qt Multimedia
// records the session's default input (the test command's PulseAudio null
// source), Debian's ffmpeg converts, the scripted server takes the upload.

#include "app/media/voice_format.h"
#include "app/pages/chat/message_composer.h"
#include "app/pages/chat/voice_message_flow.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"
#include "media/voice_files.h"
#include "support/screenshots.h"
#include "support/stdout_capture.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace chat_tools;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// An undefined duration leaves the key out of the reply altogether, while null and "" are sent as
// they are. The tests use this to tell the three cases apart.
QJsonObject voice_reply(qint64 id, const QJsonValue& duration = QJsonValue::Undefined) {
    QJsonObject message{{"id", id},
                        {"sender", "operator"},
                        {"attachment_url", "/uploads/k/voice.m4a"},
                        {"attachment_kind", "audio"}};
    if (!duration.isUndefined()) {
        message.insert("duration", duration);
    }
    return {{"ok", true}, {"message", message}};
}

// Looks the button up by object name through a base class, so tool buttons and push buttons are
// both found. The result is nullptr if there is none.
QAbstractButton* widget_button(ChatFixture& f, const char* name) {
    return f.page->findChild<QAbstractButton*>(name);
}

// The raw recordings and converted files waiting in the voice folder.
QStringList voice_files_waiting(const QString& pattern = QStringLiteral("*")) {
    return QDir(voice_folder()).entryList({pattern}, QDir::Files, QDir::Name);
}

QString waiting_path(const QString& name) {
    return QDir(voice_folder()).filePath(name);
}

// Nothing of a voice message in the home folder, where the file choosers start.
bool home_holds_no_voice(ChatFixture& f) {
    return QDir(f.env.home()).entryList({"varzano_voice_*"}, QDir::Files).isEmpty();
}

// Both are needed: without an input device there is no recording, without ffmpeg no converted
// file.
bool have_tools() {
    return !QMediaDevices::defaultAudioInput().isNull() &&
           !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// PATH without any ffmpeg for the lifetime of the object.
struct NoFfmpegOnPath {
    // Read before the constructor body replaces the variable, so the destructor can restore it.
    QByteArray old = qgetenv("PATH");
    QTemporaryDir empty;
    NoFfmpegOnPath() { qputenv("PATH", empty.path().toLocal8Bit()); }
    ~NoFfmpegOnPath() { qputenv("PATH", old); }
};

// Records until the raw file holds more than `bytes`.
bool record_at_least(ChatFixture& f, qint64 bytes) {
    widget_button(f, "micButton")->click();
    return QTest::qWaitFor(
        [&] {
            const QStringList raw = voice_files_waiting("*.pcm");
            return raw.size() == 1 && QFileInfo(waiting_path(raw[0])).size() > bytes;
        },
        10000);
}

} // namespace

class VoiceMessagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, and a skip here skips that function.
    void init() {
        if (!have_tools()) {
            QSKIP("needs an audio input and ffmpeg (scripts/test.sh provides both)");
        }
    }

    // Typed text stays while the send button stops the recording; the
    // composer waits from the stop to the end of the upload; the file goes
    // out as AAC in MP4 with its index first, labelled with its duration;
    // both files are the operator's alone, outside the home folder, and gone
    // once their part is done.
    void record_stop_with_send_convert_and_upload() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        ScriptedReply reply = ScriptedReply::json(json_bytes(voice_reply(77)));
        reply.delay_ms = 300;
        f.server.script("upload", reply);
        f.open();
        f.composer()->set_text("typed before recording");
        const voice_files::UsualUmask umask;
        StdoutCapture out;
        QVERIFY(record_at_least(f, 132300));
        QVERIFY(f.page->findChild<QWidget*>("recordingBar")->isVisible());
        QVERIFY(f.composer()->recording());
        const QStringList raw = voice_files_waiting("varzano_voice_*.pcm");
        QCOMPARE(raw.size(), 1);
        const QString raw_path = waiting_path(raw[0]);
        const QString m4a_path = waiting_path(QFileInfo(raw[0]).completeBaseName() + ".m4a");
        QCOMPARE(voice_files::mode_of(raw_path), VOICE_FILE_PERMISSIONS);
        QVERIFY(home_holds_no_voice(f));

        widget_button(f, "sendButton")->click();
        const qint64 raw_size = QFileInfo(raw_path).size();
        QVERIFY(!f.composer()->recording());
        QVERIFY(!f.page->findChild<QWidget*>("recordingBar")->isVisible());
        QCOMPARE(f.composer()->text(), "typed before recording");
        QVERIFY(!widget_button(f, "attachButton")->isEnabled());
        QVERIFY(!widget_button(f, "micButton")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.server.requests_for("upload").size(), size_t(1), 20000);
        QVERIFY(!widget_button(f, "attachButton")->isEnabled());
        // The converted file is on its way; the raw one has gone.
        QCOMPARE(voice_files_waiting(), QStringList{QFileInfo(m4a_path).fileName()});
        QCOMPARE(voice_files::mode_of(m4a_path), VOICE_FILE_PERMISSIONS);
        QTRY_COMPARE(f.rows(), 1);
        QTRY_VERIFY(widget_button(f, "attachButton")->isEnabled());
        QCOMPARE(f.server.requests_for("send").size(), size_t(0));
        QCOMPARE(f.composer()->text(), "typed before recording");
        QCOMPARE(voice_files_waiting(), QStringList());
        QVERIFY(home_holds_no_voice(f));

        const std::vector<RecordedPart> parts = f.server.requests_for("upload")[0].multipart();
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(parts[0].data, "7");
        QCOMPARE(parts[1].file_name, QFileInfo(m4a_path).fileName());
        QCOMPARE(parts[1].content_type, "audio/mp4");
        const voice_files::Probe p =
            voice_files::probe_bytes(parts[1].data, f.env.path("sent.m4a"));
        QCOMPARE(p.codecs, QStringList{"aac"});
        QVERIFY2(p.format_name.contains("mp4"), qPrintable(p.format_name));
        QVERIFY2(p.boxes.indexOf("moov") >= 0 && p.boxes.indexOf("moov") < p.boxes.indexOf("mdat"),
                 qPrintable(p.boxes.join(' ')));
        QCOMPARE(f.model()->record(0).value("duration").toString(), voice_duration_text(raw_size));

        // Only our diagnostics: the test's own log lines share the stream.
        const QStringList lines =
            out.text().split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^\\[Audio\\] "));
        const QString device = QMediaDevices::defaultAudioInput().description();
        const QStringList expected{"[Audio] Toggle clicked. State: False",
                                   "[Audio] Device: " + device,
                                   "[Audio] Recording started",
                                   "[Audio] Toggle clicked. State: True",
                                   "[Audio] Stopping recording",
                                   QStringLiteral("[Audio] File created: %1 exists: True size: %2")
                                       .arg(raw_path)
                                       .arg(raw_size),
                                   QStringLiteral("[Audio] Converted: %1 size: %2")
                                       .arg(m4a_path)
                                       .arg(parts[1].data.size()),
                                   QStringLiteral("[Audio] Uploading: %1 exists: True size: %2")
                                       .arg(m4a_path)
                                       .arg(parts[1].data.size())};
        QCOMPARE(lines.mid(0, expected.size()), expected);
        QVERIFY(lines.value(expected.size()).startsWith("[Audio] Upload response: {"));
    }

    // A finished recording of a known size through conversion and upload:
    // the computed label unless the server sends its own.
    void durations_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QJsonValue>("server_duration");
        QTest::addColumn<QString>("shown");
        const QJsonValue missing(QJsonValue::Undefined);
        QTest::newRow("1.5 s, none from the server") << qint64(132300) << missing << "0:02";
        QTest::newRow("one byte short of a second, empty from the server")
            << qint64(88199) << QJsonValue("") << "0:01";
        QTest::newRow("empty recording") << qint64(0) << QJsonValue(QJsonValue::Null) << "0:01";
        QTest::newRow("75 s") << qint64(75 * 88200) << missing << "1:15";
        QTest::newRow("the server's wins") << qint64(132300) << QJsonValue("0:03") << "0:03";
    }
    void durations() {
        QFETCH(qint64, bytes);
        QFETCH(QJsonValue, server_duration);
        QFETCH(QString, shown);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("upload", ScriptedReply::json(json_bytes(voice_reply(5, server_duration))));
        f.open();
        const QString raw = voice_recording_path();
        QVERIFY(QDir().mkpath(voice_folder()));
        QVERIFY(voice_files::write_file(raw, voice_files::tone(bytes)));
        f.page->findChild<VoiceMessageFlow*>()->send(raw, voice_duration_text(bytes));
        QTRY_COMPARE_WITH_TIMEOUT(f.rows(), 1, 20000);
        QCOMPARE(f.model()->record(0).value("duration").toString(), shown);
    }

    // "حذف" in the recording bar: the recording stops, its file goes and
    // nothing is sent; the typed text stays and the next recording starts
    // afresh.
    void discard_before_sending() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.open();
        f.composer()->set_text("kept while recording");
        QVERIFY(record_at_least(f, 1000));
        QAbstractButton* discard = widget_button(f, "discardRecording");
        QVERIFY(discard->isVisible());
        QCOMPARE(discard->text(), QStringLiteral("حذف"));
        QWidget* bar = f.page->findChild<QWidget*>("recordingBar");
        QVERIFY(bar->rect().contains(discard->geometry()));
        save_screenshot(*f.composer(), QStringLiteral("composer_recording_bar"));

        discard->click();
        QVERIFY(!f.composer()->recording());
        QVERIFY(!bar->isVisible());
        QCOMPARE(voice_files_waiting("*.pcm"), QStringList());
        QCOMPARE(voice_files_waiting("*.m4a"), QStringList());
        QVERIFY(widget_button(f, "attachButton")->isEnabled());
        QVERIFY(widget_button(f, "micButton")->isEnabled());
        QCOMPARE(f.composer()->text(), "kept while recording");
        QCOMPARE(f.server.requests_for("upload").size(), size_t(0));

        QVERIFY(record_at_least(f, 1000));
        widget_button(f, "discardRecording")->click();
        QCOMPARE(voice_files_waiting("*.pcm"), QStringList());
    }

    // A voice message's files go once its upload has ended, also when the
    // server refused it.
    void its_files_go_whatever_the_upload_did_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("taken") << ScriptedReply::json(json_bytes(voice_reply(5)));
        QTest::newRow("refused") << ScriptedReply::json(
            R"({"ok":false,"error":"فایل پذیرفته نشد"})", 500);
    }
    void its_files_go_whatever_the_upload_did() {
        QFETCH(ScriptedReply, reply);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("upload", reply);
        f.open();
        const QString raw = voice_recording_path();
        QVERIFY(QDir().mkpath(voice_folder()));
        QVERIFY(voice_files::write_file(raw, voice_files::tone(88200)));
        f.page->findChild<VoiceMessageFlow*>()->send(raw, voice_duration_text(88200));
        QTRY_VERIFY_WITH_TIMEOUT(widget_button(f, "attachButton")->isEnabled() &&
                                     voice_files_waiting().isEmpty(),
                                 20000);
        QCOMPARE(f.server.requests_for("upload").size(), size_t(1));
        answer_box(f.page.get());
    }

    // Without FFmpeg the recording stops and that is all: no upload, no
    // box, the composer usable, the recording gone.
    void no_ffmpeg_sends_nothing() {
        NoFfmpegOnPath no_ffmpeg;
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.open();
        StdoutCapture out;
        QVERIFY(record_at_least(f, 1000));
        widget_button(f, "micButton")->click();
        QTRY_VERIFY(widget_button(f, "attachButton")->isEnabled());
        spin_event_loop(200);
        QCOMPARE(f.server.requests_for("upload").size(), size_t(0));
        QVERIFY(shown_box(f.page.get()) == nullptr);
        QVERIFY(!f.composer()->recording());
        QCOMPARE(voice_files_waiting(), QStringList());
        QVERIFY(home_holds_no_voice(f));
        QVERIFY(out.text().contains("[Audio] Conversion failed: FFmpeg not found: " +
                                    QDir(project_root()).filePath("tools/ffmpeg") + "\n"));
        QVERIFY(widget_button(f, "micButton")->isEnabled());
    }

    // The recording belongs to the page: it goes on across an opening and
    // goes to the conversation open when its upload starts.
    void goes_to_the_conversation_open_at_upload() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("upload", ScriptedReply::json(json_bytes(voice_reply(90))));
        f.open();
        QVERIFY(record_at_least(f, 1000));
        f.open({{"id", 12}});
        QVERIFY(f.composer()->recording());
        widget_button(f, "micButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.rows(), 1, 20000);
        QCOMPARE(f.server.requests_for("upload")[0].multipart()[0].data, "12");
    }

    void demo_mode_shows_it_without_a_server() {
        ChatFixture f(true);
        f.open({{"id", 24}});
        QTRY_COMPARE(f.rows(), 9);
        QVERIFY(record_at_least(f, 1000));
        widget_button(f, "micButton")->click();
        const qint64 raw = QFileInfo(waiting_path(voice_files_waiting("*.pcm")[0])).size();
        QTRY_COMPARE_WITH_TIMEOUT(f.rows(), 10, 20000);
        const QJsonObject record = f.model()->record(9);
        QCOMPARE(record.value("attachment_kind").toString(), "audio");
        QVERIFY(QRegularExpression("^varzano_voice_\\d{8}_\\d{6}\\.m4a$")
                    .match(record.value("attachment_name").toString())
                    .hasMatch());
        QCOMPARE(record.value("duration").toString(), voice_duration_text(raw));
        // The demo timeline plays the converted file from where it was made.
        QCOMPARE(voice_files_waiting(), QStringList{record.value("attachment_name").toString()});
        QCOMPARE(record.value("time_label").toString(), "Now");
        QCOMPARE(record.value("id").toInteger(), 249);
        QCOMPARE(f.server.request_count(), 0);
    }
};

QTEST_MAIN(VoiceMessagesTest)
#include "test_voice_messages.moc"
