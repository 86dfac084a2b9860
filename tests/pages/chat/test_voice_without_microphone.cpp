// A session without any audio input: the microphone button says so in its
// box and no recording starts. The sound server is pointed nowhere before
// Qt Multimedia first looks for devices.

#include "app/pages/chat/message_composer.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"

#include <QAbstractButton>
#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>

using namespace chat_tools;

class VoiceWithoutMicrophoneTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void the_box_says_there_is_no_microphone() {
        if (!QMediaDevices::defaultAudioInput().isNull()) {
            QSKIP("this session has an audio input after all");
        }
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.open();
        f.page->findChild<QAbstractButton*>("micButton")->click();
        QTRY_VERIFY(shown_box(f.page.get()));
        QCOMPARE(answer_box(f.page.get()), "میکروفون|هیچ میکروفونی پیدا نشد.");
        QVERIFY(!f.composer()->recording());
        QVERIFY(!f.page->findChild<QWidget*>("recordingBar")->isVisible());
        QVERIFY(QDir(f.env.home()).entryList({"*.pcm"}, QDir::Files).isEmpty());
        // The next press tries again rather than stopping a recording that never was.
        f.page->findChild<QAbstractButton*>("micButton")->click();
        QTRY_VERIFY(shown_box(f.page.get()));
        QCOMPARE(answer_box(f.page.get()), "میکروفون|هیچ میکروفونی پیدا نشد.");
    }
};

int main(int argc, char** argv) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/varzano-no-sound-server");
    QApplication app(argc, argv);
    VoiceWithoutMicrophoneTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_voice_without_microphone.moc"
