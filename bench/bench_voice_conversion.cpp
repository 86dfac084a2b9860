// How the window fares while FFmpeg turns a recording into AAC: a 50 ms
// timer runs on the GUI thread's event loop during each conversion of a
// 60 s recording; the figures are the conversion time and the ticks and
// the longest gap between them. A frozen loop would show no ticks and a
// gap as long as the conversion, which is what running FFmpeg to its end
// on the GUI thread gives; that is measured too, for comparison.
// Usage: bench_voice_conversion [runs] [seconds of audio]

#include "app/media/voice_converter.h"
#include "app/media/voice_format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QByteArray speech_like(qint64 seconds) {
    QByteArray data(seconds * VOICE_BYTES_PER_SECOND, '\0');
    for (qint64 i = 0; i + 1 < data.size(); i += 2) {
        const double t = double(i / 2) / VOICE_SAMPLE_RATE;
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        const auto s = static_cast<qint16>(9000 * envelope *
                                           std::sin(2 * M_PI * (180 + 40 * std::sin(t)) * t));
        data[i] = static_cast<char>(s & 0xff);
        data[i + 1] = static_cast<char>((s >> 8) & 0xff);
    }
    return data;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    QTemporaryDir dir;
    const QString raw = dir.filePath(QStringLiteral("varzano_voice_bench.pcm"));
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly) || file.write(speech_like(seconds)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(raw));
        return 1;
    }
    file.close();

    std::vector<double> took, ticks, gaps;
    for (int run = 0; run < runs; ++run) {
        VoiceConverter converter(dir.path());
        QElapsedTimer clock;
        qint64 last_tick = 0;
        qint64 longest_gap = 0;
        int count = 0;
        bool done = false;
        bool ok = false;
        QTimer timer;
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, &app, [&] {
            const qint64 now = clock.elapsed();
            longest_gap = std::max(longest_gap, now - last_tick);
            last_tick = now;
            ++count;
        });
        QObject::connect(&converter, &VoiceConverter::converted, &app, [&] { done = ok = true; });
        QObject::connect(&converter, &VoiceConverter::failed, &app, [&] { done = true; });
        clock.start();
        timer.start();
        converter.convert(raw);
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        const qint64 elapsed = clock.elapsed();
        longest_gap = std::max(longest_gap, elapsed - last_tick);
        if (!ok) {
            std::fprintf(stderr, "conversion failed\n");
            return 1;
        }
        took.push_back(double(elapsed));
        ticks.push_back(count);
        gaps.push_back(double(longest_gap));
    }
    // The same program and arguments, waited for on the GUI thread.
    std::vector<double> blocked;
    const ToolLocation ffmpeg = locate_ffmpeg(dir.path());
    for (int run = 0; run < runs && ffmpeg.found; ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.start(ffmpeg.path, VoiceConverter::arguments(raw, converted_voice_path(raw)));
        process.waitForFinished(-1);
        blocked.push_back(double(clock.elapsed()));
    }
    std::printf("%d s of audio, %d runs (medians):\n", seconds, runs);
    std::printf("  conversion beside the event loop  %6.0f ms\n", median(took));
    std::printf("    50 ms timer ticks meanwhile     %6.0f\n", median(ticks));
    std::printf("    longest gap between ticks       %6.0f ms\n", median(gaps));
    std::printf("  conversion waited for in place    %6.0f ms (no ticks; the gap is all of it)\n",
                median(blocked));
    return 0;
}
