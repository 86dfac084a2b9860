// Raw recordings through FFmpeg: the real encoder for the file's kind, and a
// stand-in program of the test's own that shows exactly what is run.

#include "app/media/voice_converter.h"
#include "app/media/voice_format.h"
#include "support/isolation.h"
#include "support/stdout_capture.h"
#include "voice_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A root folder whose tools/ffmpeg is a script of this test.
struct FakeRoot {
    // Holds the script and whatever it writes, and often the recording too; all of it is deleted
    // with the object.
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    // The scripts write to ../args.txt as seen from their own tools folder, which is this path in
    // the root.
    QString args_file() const { return dir.filePath("args.txt"); }

    // Makes `body` the program a converter built on root() will start. The tools folder has to
    // exist first, as writing a file does not create its parent folders.
    void install(const QByteArray& body) {
        QDir(dir.path()).mkpath("tools");
        const QString path = dir.filePath("tools/ffmpeg");
        voice_files::write_file(path, "#!/bin/sh\n" + body);
        // A newly written file has no execute bit, and without one the script could not be
        // started.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// PATH without any ffmpeg for the lifetime of the object.
struct NoFfmpegOnPath {
    // Members are initialised before the constructor's body runs, so this reads the PATH as it was
    // before the replacement below.
    QByteArray old = qgetenv("PATH");
    // The only folder on the PATH meanwhile; a test may put an ffmpeg of its own in here.
    QTemporaryDir empty;
    NoFfmpegOnPath() { qputenv("PATH", empty.path().toLocal8Bit()); }
    ~NoFfmpegOnPath() { qputenv("PATH", old); }
};

} // namespace

// Every conversion test builds its own converter and attaches its signal spies before convert(),
// because the outcome is reported later, from the event loop.
class VoiceConversionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One second is 88200 bytes: 44100 mono samples of two bytes. Rounding is to the nearest
    // second with a floor of one, so 132299 bytes (just under 1.5 s) give 0:01, 132300 give 0:02,
    // and an empty file still gives 0:01.
    void duration_from_the_size_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << "0:01";
        QTest::newRow("one byte short of a second") << qint64(88199) << "0:01";
        QTest::newRow("just under a second and a half") << qint64(132299) << "0:01";
        QTest::newRow("a second and a half rounds up") << qint64(132300) << "0:02";
        QTest::newRow("seven seconds") << qint64(7 * 88200) << "0:07";
        QTest::newRow("seventy-five seconds") << qint64(75 * 88200) << "1:15";
        QTest::newRow("ten minutes and a bit") << qint64(600 * 88200 + 100) << "10:00";
    }
    void duration_from_the_size() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(voice_duration_text(bytes), text);
    }

    // In the application's cache folder, never the home folder.
    void recording_names_in_the_cache_folder() {
        // Has to come before the cache folder is looked up, so that the lookup lands inside the
        // test's own environment.
        IsolatedEnvironment env;
        const QString folder =
            QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("voice");
        // The added slash keeps a sibling such as ".cache-other" from passing as the cache folder.
        QVERIFY2(folder.startsWith(env.path(".cache") + "/"), qPrintable(folder));
        QCOMPARE(voice_folder(), folder);
        // Hour, minute and second are single digits on purpose: the name must pad them to 090703.
        const QDateTime start(QDate(2025, 5, 15), QTime(9, 7, 3));
        const QString raw = voice_recording_path(start);
        QCOMPARE(raw, QDir(folder).filePath("varzano_voice_20250515_090703.pcm"));
        QCOMPARE(converted_voice_path(raw),
                 QDir(folder).filePath("varzano_voice_20250515_090703.m4a"));
    }

    // Debian's ffmpeg, found on the PATH, makes AAC in MP4 with the index
    // before the samples; the console is quiet apart from our line.
    void converts_to_aac_in_mp4_with_the_index_first() {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            QSKIP("ffmpeg is not installed");
        }
        QTemporaryDir dir;
        // Under 022 a file created with default permissions would be 0644, so the mode check
        // further down can only pass if the converter restricts the file itself.
        const voice_files::UsualUmask umask;
        const QString raw = dir.filePath("voice one.pcm");
        // 132300 bytes are 1.5 seconds, the duration expected of the result. The blank in the name
        // has to survive the trip to FFmpeg.
        QVERIFY(voice_files::write_file(raw, voice_files::tone(132300)));
        // This root has no tools/ffmpeg, so the converter has to fall back to the one on the PATH.
        VoiceConverter converter(dir.path());
        QSignalSpy converted(&converter, &VoiceConverter::converted);
        QSignalSpy failed(&converter, &VoiceConverter::failed);
        StdoutCapture out;
        QVERIFY(converter.convert(raw));
        QVERIFY(converter.running());
        // Waits for either signal, so a failed conversion ends the wait at once and shows up in
        // the next line instead of running into the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(converted.size() + failed.size(), 1, 30000);
        QCOMPARE(failed.size(), 0);
        const QString m4a = dir.filePath("voice one.m4a");
        QCOMPARE(converted.at(0).at(0).toString(), m4a);
        QVERIFY(!converter.running());
        QCOMPARE(voice_files::mode_of(m4a), VOICE_FILE_PERMISSIONS);
        const voice_files::Probe p = voice_files::probe(m4a);
        QVERIFY2(p.format_name.contains("mp4"), qPrintable(p.format_name));
        QCOMPARE(p.codecs, QStringList{"aac"});
        QVERIFY(std::abs(p.duration - 1.5) < 0.1);
        // indexOf() gives -1 for a missing box, which would count as "before mdat"; hence the
        // separate check that moov is there.
        QVERIFY2(p.boxes.indexOf("moov") >= 0 && p.boxes.indexOf("moov") < p.boxes.indexOf("mdat"),
                 qPrintable(p.boxes.join(' ')));
        // The whole output is compared, so anything FFmpeg itself printed to stdout would fail
        // here.
        QCOMPARE(
            out.text(),
            QStringLiteral("[Audio] Converted: %1 size: %2\n").arg(m4a).arg(QFileInfo(m4a).size()));
        QVERIFY(QFileInfo::exists(raw));
    }

    // Each item is one argument of the program itself: blanks, quotes and
    // shell syntax in the home folder's path stay part of the path.
    void runs_the_program_with_the_argument_list_and_no_shell() {
        FakeRoot fake;
        // The first loop writes one argument per line, so a path split at its blanks would show as
        // several lines. The second loop leaves the last argument, the output path, in $last, and
        // the script creates that file so that the run counts as a success.
        fake.install(
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/../args.txt\"\n"
            "for last in \"$@\"; do :; done\nprintf 'm4a' > \"$last\"\n");
        QTemporaryDir home;
        // A shell that expanded this name would run touch and leave a file called "pwned" behind.
        const QString folder = home.filePath("it's $(touch pwned); a \"home\"");
        QVERIFY(QDir().mkpath(folder));
        const QString raw = QDir(folder).filePath("varzano_voice_20250515_090703.pcm");
        QVERIFY(voice_files::write_file(raw, QByteArray(10, '\0')));
        VoiceConverter converter(fake.root());
        QSignalSpy converted(&converter, &VoiceConverter::converted);
        QVERIFY(converter.convert(raw));
        QTRY_COMPARE(converted.size(), 1);
        QFile args(fake.args_file());
        QVERIFY(args.open(QIODevice::ReadOnly));
        // The script ends each line with a newline; skipping empty parts drops the blank piece
        // after the last one.
        const QStringList got = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        const QString m4a = QDir(folder).filePath("varzano_voice_20250515_090703.m4a");
        QCOMPARE(got, (QStringList{"-y", "-f", "s16le", "-ar", "44100", "-ac", "1", "-sample_fmt",
                                   "s16", "-i", raw, "-c:a", "aac", "-b:a", "128k", "-movflags",
                                   "+faststart", m4a}));
        // A relative touch lands in the working directory of whatever ran it, so both the
        // recording's folder and the test's own directory are checked.
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath("pwned")));
        QVERIFY(!QFileInfo::exists("pwned"));
    }

    void the_result_is_the_operators_alone_data() {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("a new file") << false;
        QTest::newRow("over a readable file of the same name") << true;
    }
    // Whether FFmpeg creates the .m4a or writes into one from before, the
    // file is the operator's alone while it writes, whatever the umask.
    void the_result_is_the_operators_alone() {
        QFETCH(bool, earlier);
        const voice_files::UsualUmask umask;
        FakeRoot fake;
        // The script records the mode right after writing, while it is still running. A converter
        // that only tightened the permissions after the program had ended would leave 644 in
        // mode.txt.
        fake.install("for last in \"$@\"; do :; done\nprintf m4a > \"$last\"\n"
                     "stat -c %a \"$last\" > \"$(dirname \"$0\")/../mode.txt\"\n");
        const QString raw = fake.dir.filePath("voice.pcm");
        const QString m4a = fake.dir.filePath("voice.m4a");
        QVERIFY(voice_files::write_file(raw, QByteArray(10, '\0')));
        if (earlier) {
            // Writing with > keeps the mode of an existing file, so this 0644 would remain during
            // the write unless it is dealt with before the program starts.
            QVERIFY(voice_files::write_file(m4a, "an older conversion"));
            QVERIFY(QFile::setPermissions(m4a, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
        }
        VoiceConverter converter(fake.root());
        QSignalSpy converted(&converter, &VoiceConverter::converted);
        QVERIFY(converter.convert(raw));
        QTRY_COMPARE(converted.size(), 1);
        QFile mode(fake.dir.filePath("mode.txt"));
        QVERIFY(mode.open(QIODevice::ReadOnly));
        QCOMPARE(mode.readAll().trimmed(), "600");
        QCOMPARE(voice_files::mode_of(m4a), VOICE_FILE_PERMISSIONS);
    }

    // In the expected texts %1 stands for the root folder and %2 for the .m4a path; both are known
    // only once the test has made its folder.
    void failures_data() {
        QTest::addColumn<QByteArray>("script"); // empty: no program at all
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << QByteArray() << "FFmpeg not found: %1/tools/ffmpeg";
        QTest::newRow("non-zero exit")
            << QByteArray("echo 'Invalid data found when processing input' >&2\nexit 3\n")
            << "FFmpeg exited with status 3: Invalid data found when processing input";
        QTest::newRow("success without a file")
            << QByteArray("exit 0\n") << "FFmpeg wrote no file: %2";
        // The script kills its own shell, so the process ends by a signal and has no exit status
        // to report.
        QTest::newRow("killed") << QByteArray("kill -9 $$\n") << "FFmpeg stopped unexpectedly";
    }
    // Nothing comes out, the raw file stays, the text is printed, and the
    // converter takes the next recording.
    void failures() {
        QFETCH(QByteArray, script);
        QFETCH(QString, text);
        FakeRoot fake;
        // Hides an installed ffmpeg, which would otherwise be found in the "not found" case. The
        // scripts still run, since they name /bin/sh in full and use only the shell's own
        // commands.
        NoFfmpegOnPath no_path;
        if (!script.isEmpty()) {
            fake.install(script);
        }
        const QString raw = fake.dir.filePath("voice.pcm");
        QVERIFY(voice_files::write_file(raw, QByteArray(88200, '\0')));
        // replace() leaves a text without markers as it is, whereas arg() would print a warning
        // for it.
        const QString expected =
            QString(text).replace("%1", fake.root()).replace("%2", fake.dir.filePath("voice.m4a"));
        VoiceConverter converter(fake.root());
        QSignalSpy converted(&converter, &VoiceConverter::converted);
        QSignalSpy failed(&converter, &VoiceConverter::failed);
        StdoutCapture out;
        // Even with no program to start, convert() returns true; the failure arrives through the
        // signal alone.
        QVERIFY(converter.convert(raw));
        QCOMPARE(failed.size(), 0); // never from inside convert()
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), expected);
        QCOMPARE(converted.size(), 0);
        // Compared before the second attempt below, which prints its own failure line.
        QCOMPARE(out.text(), "[Audio] Conversion failed: " + expected + "\n");
        QVERIFY(QFileInfo::exists(raw));
        QVERIFY(!converter.running());
        QVERIFY(converter.convert(raw));
        QTRY_COMPARE(failed.size(), 2);
    }

    // The start-up line names the program a recording will be converted
    // with: the one beside the client before one on the PATH.
    void start_up_names_the_ffmpeg_found_data() {
        QTest::addColumn<bool>("bundled");
        QTest::addColumn<bool>("on_path");
        QTest::addColumn<QString>("line");
        // With both present the bundled one must be named, which shows the order of the search.
        QTest::newRow("beside the client") << true << true << "[Audio] FFmpeg: %1/tools/ffmpeg";
        QTest::newRow("on the PATH") << false << true << "[Audio] FFmpeg: %2/ffmpeg";
        QTest::newRow("nowhere") << false << false << "[Audio] FFmpeg not found: %1/tools/ffmpeg";
    }
    void start_up_names_the_ffmpeg_found() {
        QFETCH(bool, bundled);
        QFETCH(bool, on_path);
        QFETCH(QString, line);
        FakeRoot fake;
        NoFfmpegOnPath no_path;
        if (bundled) {
            fake.install("exit 0\n");
        }
        if (on_path) {
            // This folder is the whole PATH for now, so the file is the only ffmpeg that can be
            // found there.
            const QString tool = no_path.empty.filePath("ffmpeg");
            QVERIFY(voice_files::write_file(tool, "#!/bin/sh\nexit 0\n"));
            QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner));
        }
        StdoutCapture out;
        report_ffmpeg(fake.root());
        QCOMPARE(out.text(),
                 QString(line).replace("%1", fake.root()).replace("%2", no_path.empty.path()) +
                     "\n");
    }

    void one_conversion_at_a_time() {
        FakeRoot fake;
        // The pause keeps the first conversion running while the second call is made.
        fake.install("sleep 1\nfor last in \"$@\"; do :; done\nprintf x > \"$last\"\n");
        const QString raw = fake.dir.filePath("voice.pcm");
        QVERIFY(voice_files::write_file(raw, QByteArray(2, '\0')));
        VoiceConverter converter(fake.root());
        QSignalSpy converted(&converter, &VoiceConverter::converted);
        QVERIFY(converter.convert(raw));
        // A call during a conversion is refused with false; it is not queued for later.
        QVERIFY(!converter.convert(raw));
        QTRY_COMPARE(converted.size(), 1);
        // Gives a second conversion, had one been started or queued, some time to report before
        // the count is checked again.
        spin_event_loop(100);
        QCOMPARE(converted.size(), 1);
    }

    // The window's event loop keeps turning while a minute of speech is
    // encoded: a 50 ms timer fires during the conversion.
    void the_event_loop_turns_during_a_conversion() {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
            QSKIP("ffmpeg is not installed");
        }
        QTemporaryDir dir;
        const QString raw = dir.filePath("minute.pcm");
        QVERIFY(voice_files::write_file(raw, voice_files::tone(60 * 88200)));
        VoiceConverter converter(dir.path());
        int ticks = 0;
        // Stays -1 until the conversion succeeds. The count is frozen at that moment, so ticks
        // after the end do not count; after a failure the wait below runs into its timeout.
        int ticks_at_end = -1;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        connect(&converter, &VoiceConverter::converted, this, [&] { ticks_at_end = ticks; });
        timer.start();
        QVERIFY(converter.convert(raw));
        // No tick yet means that convert() returned without turning the event loop itself.
        QCOMPARE(ticks, 0);
        QTRY_VERIFY_WITH_TIMEOUT(ticks_at_end >= 0, 60000);
        QVERIFY2(ticks_at_end >= 1, "no timer tick while FFmpeg ran");
    }
};

// No widgets are involved, so a plain core application is enough: it supplies the event loop that
// the signals and timers need, without a display.
QTEST_GUILESS_MAIN(VoiceConversionTest)
#include "test_voice_conversion.moc"
