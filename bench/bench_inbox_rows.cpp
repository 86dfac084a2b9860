// Time to build and lay out 50 inbox-like rows from the kit's building
// blocks (avatar of 46 with a cached picture, compact channel badge, three
// labels, two badges, a dot), with the application stylesheet applied.

#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/palette.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/clickable_frame.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/label.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int ROWS = 50;
constexpr int RUNS = 60;

// CPU time of this thread: on a busy machine wall time also counts waiting.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString picture_address() {
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(QColor("#F97316"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Children are created with their parent, as a page's row does: a widget
// given its parent only when added to a layout is polished for the style
// sheet a second time.
QWidget* inbox_row(QWidget* list, int i, const QString& picture, const QString& fresh) {
    auto* row = new ClickableFrame(list);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    layout->addWidget(
        new Avatar(QStringLiteral("Sara Karimi %1").arg(i) + fresh, 46, i % 3 == 0, picture, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(
        label((i % 2 ? QStringLiteral("سارا کریمی") : QStringLiteral("Sara Karimi")) + fresh,
              QStringLiteral("cardTitle"), row));
    top->addWidget(
        new ChannelBadge(i % 2 ? QStringLiteral("whatsapp") : QStringLiteral("web"), true, row));
    top->addStretch();
    top->addWidget(label(QStringLiteral("09:4%1").arg(i % 10), QStringLiteral("caption"), row));
    texts->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(
        label(QStringLiteral("سلام، سفارشم کی می‌رسد؟ Order #%1").arg(i) +
                  fresh,
              QStringLiteral("muted"), row),
        1);
    bottom->addWidget(new Badge(i % 7 + 1, QStringLiteral("red"), row));
    bottom->addWidget(new Badge(QStringLiteral("VIP"), QStringLiteral("amber"), row));
    bottom->addWidget(new Dot(QString::fromLatin1(SUCCESS), 8, row));
    texts->addLayout(bottom);
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QString family = load_application_font(app);
    load_icon_fonts();
    // BENCH_NO_STYLESHEET=1 shows how much of the time the style sheet takes.
    if (!qEnvironmentVariableIsSet("BENCH_NO_STYLESHEET")) {
        app.setStyleSheet(application_stylesheet(family));
    }

    // Warm the picture cache so that every row's avatar is a cache hit.
    const QString picture = picture_address();
    {
        Avatar warm(QStringLiteral("x"), 46, false, picture);
        QElapsedTimer wait;
        wait.start();
        while (!warm.has_picture() && wait.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (!warm.has_picture()) {
            std::fprintf(stderr, "picture did not load\n");
            return 1;
        }
    }

    // Rows rebuilt with the texts they had (a refreshed list) measure again
    // only what changed; BENCH_FRESH_TEXTS=1 gives every run new names and
    // previews, as a list of conversations never seen before.
    const bool fresh_texts = qEnvironmentVariableIsSet("BENCH_FRESH_TEXTS");

    std::vector<double> times;
    std::vector<double> cpu_times;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_ms();
        auto list = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(list.get());
        column->setSpacing(0);
        for (int i = 0; i < ROWS; ++i) {
            column->addWidget(inbox_row(list.get(), i, picture,
                                        fresh_texts ? QStringLiteral(" %1").arg(run) : QString()));
        }
        const auto built = std::chrono::steady_clock::now();
        list->resize(420, 50 * 72);
        list->ensurePolished();
        for (QWidget* w : list->findChildren<QWidget*>()) {
            w->ensurePolished();
        }
        const auto polished = std::chrono::steady_clock::now();
        column->activate();
        const auto end = std::chrono::steady_clock::now();
        cpu_times.push_back(thread_cpu_ms() - cpu_start);
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (qEnvironmentVariableIsSet("BENCH_PHASES")) {
            std::printf("build %.2f polish %.2f layout %.2f\n",
                        std::chrono::duration<double, std::milli>(built - start).count(),
                        std::chrono::duration<double, std::milli>(polished - built).count(),
                        std::chrono::duration<double, std::milli>(end - polished).count());
        }
        list.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The first runs fill font and style caches; the figures are the steady state.
    const std::vector<double> steady(times.begin() + 5, times.end());
    std::vector<double> sorted = steady;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "inbox rows: %d rows, median %.2f ms (p90 %.2f ms, cpu median %.2f ms), first run %.2f ms; "
        "target <= 8 ms\n",
        ROWS, median(steady), sorted[sorted.size() * 9 / 10],
        median(std::vector<double>(cpu_times.begin() + 5, cpu_times.end())), times.front());
    return 0;
}
