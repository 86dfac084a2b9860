// Capture from the default input through Qt Multimedia (the test command
// gives the session a PulseAudio null source) into the raw file.

#include "app/media/voice_format.h"
#include "app/media/voice_recorder.h"
#include "support/isolation.h"
#include "support/stdout_capture.h"
#include "voice_files.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QTest>

class VoiceRecorderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void records_the_default_input_into_a_raw_file() {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            QSKIP("no audio input in this session (scripts/test.sh starts one)");
        }
        IsolatedEnvironment env;
        const voice_files::UsualUmask umask;
        VoiceRecorder recorder;
        StdoutCapture out;
        QCOMPARE(recorder.start(), VoiceRecorder::StartResult::Started);
        QVERIFY(recorder.is_recording());
        QVERIFY(recorder.has_capture());
        const QStringList files = QDir(voice_folder()).entryList({"*.pcm"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(
            QRegularExpression("^varzano_voice_\\d{8}_\\d{6}\\.pcm$").match(files[0]).hasMatch(),
            qPrintable(files[0]));
        const QString path = QDir(voice_folder()).filePath(files[0]);
        // The operator's alone from the start, and out of the home folder.
        QCOMPARE(voice_files::mode_of(path), VOICE_FILE_PERMISSIONS);
        QCOMPARE(voice_files::mode_of(voice_folder()),
                 VOICE_FILE_PERMISSIONS | QFileDevice::ExeOwner);
        QVERIFY(QDir(env.home()).entryList({"*.pcm"}, QDir::Files).isEmpty());
        // Samples arrive as they are captured; wait for more than a second of them.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > VOICE_BYTES_PER_SECOND, 10000);

        const VoiceRecorder::Recording recording = recorder.stop();
        QVERIFY(!recorder.is_recording());
        QVERIFY(!recorder.has_capture());
        QCOMPARE(recording.path, path);
        QVERIFY(recording.exists);
        QCOMPARE(recording.size, QFileInfo(path).size());
        QCOMPARE(recording.size % 2, 0); // whole 16-bit samples
        QCOMPARE(recording.duration, voice_duration_text(recording.size));
        QCOMPARE(out.text(), QStringLiteral("[Audio] Device: %1\n"
                                            "[Audio] Recording started\n"
                                            "[Audio] Stopping recording\n"
                                            "[Audio] File created: %2 exists: True size: %3\n")
                                 .arg(device.description(), path)
                                 .arg(recording.size));
        // Stopped means stopped: the file does not grow any more.
        const qint64 size = QFileInfo(path).size();
        spin_event_loop(300);
        QCOMPARE(QFileInfo(path).size(), size);
    }

    // The cache folder names a plain file, so no recording can be created in it.
    void a_cache_folder_that_cannot_take_the_file() {
        if (QMediaDevices::defaultAudioInput().isNull()) {
            QSKIP("no audio input in this session (scripts/test.sh starts one)");
        }
        IsolatedEnvironment env;
        QFile plain(env.path("not-a-folder"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        qputenv("XDG_CACHE_HOME", plain.fileName().toLocal8Bit());
        VoiceRecorder recorder;
        QCOMPARE(recorder.start(), VoiceRecorder::StartResult::FileNotCreated);
        QVERIFY(!recorder.is_recording());
        QVERIFY(!recorder.has_capture());
    }
};

QTEST_MAIN(VoiceRecorderTest)
#include "test_voice_recorder.moc"
