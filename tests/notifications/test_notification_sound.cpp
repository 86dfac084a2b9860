// The chime against the test command's PulseAudio (a null output), and its
// quiet time on a clock the test drives.

#include "app/config.h"
#include "app/notifications/notification_sound.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using IdList = QList<qint64>;

// Checks the chime in three independent ways: when it may sound, what its file holds, and whether
// it really plays. The quiet-time rows feed a NotificationSound whose clock is a local variable,
// so no real time passes there. The file check reads header fields at fixed offsets, then makes
// the file again with the script and compares the bytes. The playback check needs an audio output
// and is skipped without one.
class TestNotificationSound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A conversation sounds at most once per quiet time; a call for several
    // sounds when one of them may, and starts the quiet time of all.
    void quiet_time_per_conversation_data() {
        // The three lists run in step: call i is made at offset at[i] and must return played[i],
        // so they need equal lengths.
        QTest::addColumn<QList<qint64>>("at");
        QTest::addColumn<QList<IdList>>("calls");
        QTest::addColumn<QList<bool>>("played");
        // The limit is inclusive: 4999 is silent, 5000 sounds. The silent tries at 1000 and 4999
        // do not extend the quiet time, but the sound at 5000 starts a new one, so 5001 is silent.
        QTest::newRow("one conversation under load")
            << QList<qint64>{0, 1000, 4999, 5000, 5001} << QList<IdList>{{7}, {7}, {7}, {7}, {7}}
            << QList<bool>{true, false, false, true, false};
        QTest::newRow("another conversation sounds at once")
            << QList<qint64>{0, 10, 20} << QList<IdList>{{7}, {9}, {7, 9}}
            << QList<bool>{true, true, false};
        // The call at 100 sounds because of 9 and restarts 7 as well. At 5050 only 4950 have
        // passed for 7, so it is silent, though its first sound was 5050 ago.
        QTest::newRow("one new among quiet ones")
            << QList<qint64>{0, 100, 3000, 5050} << QList<IdList>{{7}, {7, 9}, {9}, {7}}
            << QList<bool>{true, true, false, false};
        QTest::newRow("unknown conversations share one quiet time")
            << QList<qint64>{0, 2000, 6000} << QList<IdList>{{0}, {0}, {0}}
            << QList<bool>{true, false, true};
    }

    void quiet_time_per_conversation() {
        QFETCH(QList<qint64>, at);
        QFETCH(QList<IdList>, calls);
        QFETCH(QList<bool>, played);
        NotificationSound sound;
        qint64 now = 1'000'000;
        const qint64 start = now;
        // The lambda refers to the local variable, so each assignment in the loop moves the
        // sound's clock.
        sound.set_clock([&now] { return now; });
        QSignalSpy plays(&sound, &NotificationSound::played);
        for (qsizetype i = 0; i < calls.size(); ++i) {
            now = start + at.at(i);
            QCOMPARE(sound.play_for(calls.at(i)), played.at(i));
        }
        QCOMPARE(plays.count(), played.count(true));
    }

    // The committed chime: short, mono, 16-bit, what the script makes.
    void the_chime_file() {
        const QString path = asset_path(QStringLiteral("notification.wav"));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray wav = file.readAll();
        // Bytes 4 to 7 hold the RIFF size and are passed over.
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        const auto u16 = [&wav](int at) {
            return qFromLittleEndian<quint16>(wav.constData() + at);
        };
        const auto u32 = [&wav](int at) {
            return qFromLittleEndian<quint32>(wav.constData() + at);
        };
        QCOMPARE(u16(20), quint16(1)); // PCM
        QCOMPARE(u16(22), quint16(1)); // mono
        QCOMPARE(u16(34), quint16(16));
        // Data bytes over bytes per second, with 2 bytes a sample because mono and 16-bit were
        // checked above. At a rate of 44100, 44100 bytes would be 0.5 seconds.
        const double seconds = double(u32(40)) / (u32(24) * 2);
        QVERIFY2(seconds > 0.2 && seconds < 1.0, qPrintable(QString::number(seconds)));

        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            QSKIP("python3 is not installed: the file is not made again");
        }
        QTemporaryDir dir;
        QProcess script;
        script.start(python,
                     {QStringLiteral(VARZANO_SOURCE_DIR "/scripts/make_notification_sound.py"),
                      dir.filePath(QStringLiteral("made.wav"))});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        QFile made(dir.filePath(QStringLiteral("made.wav")));
        QVERIFY(made.open(QIODevice::ReadOnly));
        // Byte for byte, so a change to the script's output also needs the committed file to be
        // made again.
        QVERIFY(made.readAll() == wav);
    }

    // Played through the audio server: the effect loads the file, plays it
    // to its end and is ready for the next time.
    void plays_through_the_audio_server() {
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            QSKIP("no audio output (the test command starts PulseAudio with a null output)");
        }
        NotificationSound sound;
        QSoundEffect* effect = sound.effect();
        // Watched before the call, so the change to playing cannot be missed.
        QSignalSpy playing(effect, &QSoundEffect::playingChanged);
        QVERIFY(sound.play_for({12}));
        QTRY_COMPARE_WITH_TIMEOUT(effect->status(), QSoundEffect::Ready, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(playing.count() >= 1, 5000);
        // The count is awaited first, since an effect that has not yet begun is also not playing.
        QTRY_VERIFY_WITH_TIMEOUT(!effect->isPlaying(), 5000);
        // One change to playing and one back: the chime ran once.
        QCOMPARE(playing.count(), 2);
        QCOMPARE(effect->status(), QSoundEffect::Ready);
    }
};

QTEST_MAIN(TestNotificationSound)
#include "test_notification_sound.moc"
