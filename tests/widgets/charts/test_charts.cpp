/*
 * Draws chart widgets into an image and reads the pixels back, to see that bars, lines, rings and
 * texts sit where the data puts them. render() sizes the widget first; the tests then work out
 * expected positions, mostly from plot_rect(), point() or ring_rect(), and look up colours there.
 * count_colour tells how often a colour occurs in an area, and text_runs finds where texts begin
 * and end. Many probes keep a pixel or two away from edges, where antialiasing mixes colours.
 * Scales, shortened labels and tooltips are also checked directly, without reading pixels.
 */
#include "app/styles/palette.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/charts/circular_progress.h"
#include "app/widgets/charts/donut_chart.h"
#include "app/widgets/charts/grouped_bar_chart.h"
#include "app/widgets/charts/line_chart.h"
#include "app/widgets/charts/waveform.h"

#include <QApplication>
#include <QDate>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <memory>

namespace {

// The image is filled because a new QImage holds undefined pixels. DrawChildren alone leaves out
// the window background, so whatever the widget does not paint stays white, which the other
// helpers count on.
QImage render(QWidget& w, QSize size) {
    w.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares channel by channel, alpha left out. The tolerance is inclusive: with 6, a grey of 249
// still passes for white.
bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int count_colour(const QImage& image, QColor colour, QRect area = QRect()) {
    // A null rectangle, the default, means the whole image. The loops read every pixel of the
    // area, so a given one must lie inside the image.
    if (area.isNull()) {
        area = image.rect();
    }
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += near(image.pixelColor(x, y), colour, 2) ? 1 : 0;
        }
    }
    return n;
}

// The point on a ring at `fraction` of a clockwise turn from 12 o'clock.
QPoint on_ring(QRectF ring, double fraction) {
    // Sine goes to x and the cosine is subtracted from y, as y grows downwards. For a ring at (12,
    // 12) and 88 wide, a quarter turn gives 56 + 44 = 100 across and 56 down, the rightmost point.
    const double angle = fraction * 2 * M_PI;
    const QPointF c = ring.center();
    return QPoint(int(c.x() + ring.width() / 2 * std::sin(angle)),
                  int(c.y() - ring.height() / 2 * std::cos(angle)));
}

// Column spans of text in a horizontal band: runs of columns holding any
// non-white pixel, with gaps of under three columns (between glyphs) closed.
QList<std::pair<int, int>> text_runs(const QImage& image, int top, int height) {
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = top; y < top + height && !inked; ++y) {
            // Pixels within 30 of white do not count as ink, so the faint outer edge of a glyph
            // does not widen a run.
            inked = !near(image.pixelColor(x, y), Qt::white, 30);
        }
        if (!inked) {
            continue;
        }
        // A distance of 3 leaves two white columns between: ink at 10 and 13 is one run, at 10 and
        // 14 it is two.
        if (!runs.isEmpty() && x - runs.last().second <= 3) {
            runs.last().second = x;
        } else {
            runs.append({x, x});
        }
    }
    return runs;
}

QStringList month_days(int n) {
    QStringList days;
    for (int i = 0; i < n; ++i) {
        // 2025 is no leap year, so index 28 is 03/01 and the 90th label is 05/01; each label is
        // five characters.
        days << QDate(2025, 2, 1).addDays(i).toString(QStringLiteral("MM/dd"));
    }
    return days;
}

} // namespace

class ChartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bar_chart_grid_only_without_labels() {
        GroupedBarChart chart({}, {}, {});
        QCOMPARE(chart.accessibleName(),
                 QStringLiteral("نمودار میله‌ای پیام‌ها در هر روز"));
        QCOMPARE(chart.minimumHeight(), 250);
        QCOMPARE(chart.sizeHint(), QSize(780, 280));
        const QImage image = render(chart, {400, 250});
        const QRect plot = chart.plot_rect();
        // The margins are 46 left, 14 above, 16 right and 34 below; the tick values and the day
        // labels go there.
        QCOMPARE(plot, QRect(46, 14, 400 - 62, 250 - 48));
        // Only the fraction of 120 matters: the lines lie at 0, 1/3, 2/3 and the whole height.
        // With bottom 215 and height 202, the second is at row 147.
        for (const int tick : {0, 40, 80, 120}) {
            const int y = int(plot.bottom() - tick / 120.0 * plot.height());
            // A 1px line on whole pixels shows on the row above and the row itself.
            QVERIFY2(!near(image.pixelColor(200, y), Qt::white, 1) ||
                         !near(image.pixelColor(200, y - 1), Qt::white, 1),
                     qPrintable(QString::number(tick)));
        }
        QCOMPARE(count_colour(image, QColor(PRIMARY)), 0);
        QCOMPARE(count_colour(image, QColor(SUCCESS)), 0);
        // Tick values sit left of the plot.
        QVERIFY(count_colour(image, QColor(MUTED), QRect(2, 0, 38, 250)) > 0);
    }

    // Each chart's scale holds its largest value in three round steps.
    void scales_data() {
        QTest::addColumn<bool>("durations");
        QTest::addColumn<double>("largest");
        // In these rows the step is the first round one that is at least a third of the largest
        // value: 143 / 3 is 47.7, giving 50, and 70 / 3 is 23.3, giving 25.
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("no messages") << false << 0.0 << QStringList{"0", "1", "2", "3"};
        QTest::newRow("3 messages") << false << 3.0 << QStringList{"0", "1", "2", "3"};
        QTest::newRow("4 messages") << false << 4.0 << QStringList{"0", "2", "4", "6"};
        QTest::newRow("exactly 120") << false << 120.0 << QStringList{"0", "50", "100", "150"};
        QTest::newRow("143 in a day") << false << 143.0 << QStringList{"0", "50", "100", "150"};
        QTest::newRow("70 a day") << false << 70.0 << QStringList{"0", "25", "50", "75"};
        QTest::newRow("a month's 1600")
            << false << 1600.0 << QStringList{"0", "1000", "2000", "3000"};
        QTest::newRow("no response time") << true << 0.0 << QStringList{"0m", "1m", "2m", "3m"};
        // Durations are given in hours, so 40 seconds is 40 / 3600. A third of it is 13.3 s, and
        // the step becomes 15 s.
        QTest::newRow("40 seconds")
            << true << 40 / 3600.0 << QStringList{"0s", "15s", "30s", "45s"};
        QTest::newRow("4 minutes") << true << 4 / 60.0 << QStringList{"0m", "2m", "4m", "6m"};
        QTest::newRow("50 minutes") << true << 50 / 60.0 << QStringList{"0m", "20m", "40m", "60m"};
        QTest::newRow("an hour and a half")
            << true << 1.5 << QStringList{"0m", "30m", "60m", "90m"};
        QTest::newRow("7.5 hours") << true << 7.5 << QStringList{"0h", "3h", "6h", "9h"};
        QTest::newRow("two days") << true << 48.0 << QStringList{"0h", "24h", "48h", "72h"};
        QTest::newRow("a week") << true << 168.0 << QStringList{"0d", "5d", "10d", "15d"};
    }
    void scales() {
        QFETCH(bool, durations);
        QFETCH(double, largest);
        QFETCH(QStringList, ticks);
        const AxisTicks axis = durations ? duration_ticks(largest) : count_ticks(largest);
        QStringList texts;
        for (const AxisTick& tick : axis) {
            texts << tick.text;
        }
        QCOMPARE(texts, ticks);
        QCOMPARE(axis.first().value, 0.0);
        // Equal steps, the top one holding the value.
        const double step = axis.at(1).value;
        for (qsizetype i = 0; i < axis.size(); ++i) {
            // Steps such as 15 / 3600 of an hour have no exact binary form, so the comparison
            // allows a tiny difference.
            QVERIFY(std::abs(axis.at(i).value - double(i) * step) < 1e-9);
        }
        QVERIFY(axis_maximum(axis) >= largest);
    }

    // Bars on their data's scale: the tallest up to the top line, halves half
    // way, negative values no bar at all.
    void bars_on_their_scale() {
        GroupedBarChart chart({QStringLiteral("Mon"), QStringLiteral("Tue")}, {150, -20},
                              {75, 143});
        QCOMPARE(chart.maximum(), 150.0);
        const QImage image = render(chart, {400, 250});
        const QRect plot = chart.plot_rect();
        const double group = plot.width() / 2.0;
        // In each group the two bars stand on either side of the centre with 4px between them.
        // Here a group is 169px wide, so the 18px limit holds, and the lambdas below give the
        // middle of each bar.
        const double bar = std::min(18.0, group * 0.23);
        const int top_line = int(plot.bottom() - plot.height()); // the 150 line
        const auto first_x = [&](int i) {
            return int(plot.left() + group * (i + 0.5) - bar / 2 - 2);
        };
        const auto second_x = [&](int i) {
            return int(plot.left() + group * (i + 0.5) + 2 + bar / 2);
        };
        // Two rows below the expected top must be full colour and two rows above must not be near
        // it, which fixes the top without touching the blended edge.
        QCOMPARE(image.pixelColor(first_x(0), top_line + 2), QColor(PRIMARY));
        QCOMPARE(image.pixelColor(first_x(0), plot.bottom() - 2), QColor(PRIMARY));
        QVERIFY(!near(image.pixelColor(first_x(0), top_line - 2), QColor(PRIMARY), 60));
        const int half = int(plot.bottom() - plot.height() / 2.0);
        QCOMPARE(image.pixelColor(second_x(0), half + 2), QColor(SUCCESS));
        QVERIFY(!near(image.pixelColor(second_x(0), half - 2), QColor(SUCCESS), 60));
        // 143 of 150: below the top line, above the one under it.
        const int y143 = int(plot.bottom() - 143 / 150.0 * plot.height());
        QCOMPARE(image.pixelColor(second_x(1), y143 + 2), QColor(SUCCESS));
        QVERIFY(!near(image.pixelColor(second_x(1), y143 - 2), QColor(SUCCESS), 60));
        QCOMPARE(
            count_colour(image, QColor(PRIMARY),
                         QRect(int(plot.left() + group), plot.top(), int(group), plot.height())),
            0);
        // The tick values are the scale's.
        QVERIFY(count_colour(image, QColor(MUTED), QRect(2, top_line - 9, 38, 18)) > 0);
    }

    void one_label_spans_the_plot() {
        GroupedBarChart chart({QStringLiteral("Only")}, {120}, {120});
        // 46 and 16 are the side margins, leaving a plot of 79px: 79 * 0.23 is 18.17, just over
        // the limit of 18.
        const QImage image = render(chart, {46 + 79 + 16, 250});
        const QRect plot = chart.plot_rect();
        QCOMPARE(plot.width(), 79);
        const double centre = plot.left() + plot.width() / 2.0;
        // Bar width is 18 from a 79px plot on: 18px of PRIMARY left of the 4px gap.
        const int row = plot.bottom() - 20;
        int primary = 0;
        for (int x = 0; x < image.width(); ++x) {
            primary += near(image.pixelColor(x, row), QColor(PRIMARY), 2) ? 1 : 0;
        }
        // The centre is at 85.5, so the bar reaches from 65.5 to 83.5: 17 full columns and half a
        // column at each end, which blends and is not counted. 18 allows for a bar set on whole
        // pixels.
        QVERIFY2(primary >= 17 && primary <= 18, qPrintable(QString::number(primary)));
        QCOMPARE(image.pixelColor(int(centre), row), QColor(Qt::white));
        QCOMPARE(image.pixelColor(int(centre - 2 - 9), row), QColor(PRIMARY));
        QCOMPARE(image.pixelColor(int(centre + 2 + 9), row), QColor(SUCCESS));
    }

    // One day is one point, in the middle, with its label under it.
    void line_chart_with_one_value_is_one_point() {
        LineChart chart({QStringLiteral("Thu 15")}, {0.2});
        QCOMPARE(chart.accessibleName(), QStringLiteral("نمودار خطی میانگین زمان پاسخ"));
        QCOMPARE(chart.minimumHeight(), 170);
        const QImage image = render(chart, {300, 170});
        const QRect plot = chart.plot_rect();
        const QPointF point = chart.point(0);
        // With a single point there is no spacing to spread over, so it goes to the centre, not
        // the left edge.
        QCOMPARE(point.x(), plot.left() + plot.width() / 2.0);
        // 12 minutes on a scale of 0m 5m 10m 15m.
        QCOMPARE(chart.maximum(), 0.25);
        QCOMPARE(point.y(), plot.bottom() - 12 / 15.0 * plot.height());
        QCOMPARE(image.pixelColor(point.toPoint()), QColor(PRIMARY));
        // A marker and no line: little of PRIMARY, none away from the point.
        QVERIFY(count_colour(image, QColor(PRIMARY)) < 60);
        QCOMPARE(
            count_colour(image, QColor(PRIMARY), QRect(plot.left(), plot.top(), 60, plot.height())),
            0);
        // Whole, words and all: one label has room to spare.
        const auto runs = text_runs(image, plot.bottom() + 7, 18);
        // The blank in "Thu 15" is wider than text_runs closes, so one label makes two runs.
        QCOMPARE(runs.size(), 2);
        const int left = runs.first().first;
        const int right = runs.last().second;
        QVERIFY(left < point.x() && right > point.x());
        const double whole =
            QFontMetricsF(chart_font(8)).horizontalAdvance(QStringLiteral("Thu 15"));
        QVERIFY(std::abs((right - left + 1) - whole) <= 3);
        QVERIFY(count_colour(image, QColor(MUTED), QRect(0, 0, 28, 170)) > 0);
    }

    void line_chart_points_on_their_scale() {
        LineChart chart(
            {QStringLiteral("Thu 15"), QStringLiteral("Fri 16"), QStringLiteral("05/17")},
            {0, 7.5, 3});
        QCOMPARE(chart.maximum(), 9.0);
        const QImage image = render(chart, {300, 170});
        const QRect plot = chart.plot_rect();
        QCOMPARE(plot, QRect(35, 10, 255, 132));
        const double mid_x = plot.left() + plot.width() / 2.0;
        // 7.5 of 9 hours: the marker's centre there.
        const double y = plot.bottom() - 7.5 / 9 * plot.height();
        // The plot's bottom is row 141, since QRect counts its last row inside. 7.5 / 9 of 132 is
        // 110, so the middle point is at row 31.
        QCOMPARE(chart.point(1), QPointF(mid_x, y));
        QCOMPARE(image.pixelColor(int(mid_x), int(y)), QColor(PRIMARY));
        QCOMPARE(image.pixelColor(int(mid_x), int(y) + 1), QColor(PRIMARY));
        // 3 hours at the right edge, a third of the way up.
        QCOMPARE(image.pixelColor(plot.right() - 1, int(plot.bottom() - plot.height() / 3.0)),
                 QColor(PRIMARY));
        // Under the line the area is a pale tint of PRIMARY.
        const QColor area = image.pixelColor(int(mid_x), plot.bottom() - 10);
        QVERIFY(area.blue() > area.red() && area.red() > 200);
        // The short form is the first word cut to three characters, and a label of blanks only
        // gives an empty one.
        QCOMPARE(LineChart::short_label(QStringLiteral("Thu 15")), QStringLiteral("Thu"));
        QCOMPARE(LineChart::short_label(QStringLiteral("05/17")), QStringLiteral("05/"));
        QCOMPARE(LineChart::short_label(QStringLiteral("  ")), QString());
    }

    // Without data a chart says so in its place, and draws nothing else.
    void no_data_data() {
        QTest::addColumn<bool>("bars");
        QTest::newRow("bar chart") << true;
        QTest::newRow("line chart") << false;
    }
    void no_data() {
        QFETCH(bool, bars);
        const QString text = QStringLiteral("داده کافی نیست");
        std::unique_ptr<QWidget> chart;
        std::unique_ptr<QWidget> grid;
        if (bars) {
            chart = std::make_unique<GroupedBarChart>(QStringList(), QList<double>(),
                                                      QList<double>(), QStringList(), text);
            grid =
                std::make_unique<GroupedBarChart>(QStringList(), QList<double>(), QList<double>());
        } else {
            chart = std::make_unique<LineChart>(QStringList(), QList<double>(), text);
            grid = std::make_unique<LineChart>(QStringList(), QList<double>());
        }
        const QImage image = render(*chart, {400, 250});
        // The band is the whole height, so a grid line or a tick value would show up as further or
        // wider runs.
        const auto runs = text_runs(image, 0, 250);
        QCOMPARE(runs.size(), 1);
        const QFontMetricsF metrics(chart_font(10));
        QVERIFY(std::abs((runs.first().second - runs.first().first + 1) -
                         metrics.horizontalAdvance(text)) <= 4);
        // The text is centred in the widget, at 200, not in the plot, whose centre lies further
        // right because of the tick values.
        QVERIFY(std::abs((runs.first().first + runs.first().second) / 2 - 200) <= 2);
        QCOMPARE(count_colour(image, QColor(BORDER)), 0);
        // Without a text, the empty grid.
        QVERIFY(count_colour(render(*grid, {400, 250}), QColor(BORDER)) > 0);
    }

    // Hovering shows a point's figures; the tooltip is what the chart says
    // for the place under the pointer.
    void tooltips() {
        GroupedBarChart bars({QStringLiteral("05/14"), QStringLiteral("05/15")}, {40, 143},
                             {30, 98}, {QStringLiteral("دریافتی"), QStringLiteral("ارسالی")});
        bars.resize(400, 250);
        const QRect plot = bars.plot_rect();
        const int y = plot.center().y();
        QCOMPARE(bars.tooltip_at({plot.left() + 5, y}),
                 QStringLiteral("05/14\nدریافتی: 40\nارسالی: 30"));
        // The strip under the plot, where the day labels are, belongs to the hover area; the one
        // left of it, with the tick values, does not.
        QCOMPARE(bars.tooltip_at({plot.right() - 5, plot.bottom() + 10}),
                 QStringLiteral("05/15\nدریافتی: 143\nارسالی: 98"));
        QCOMPARE(bars.tooltip_at({plot.left() - 10, y}), QString());

        LineChart line({QStringLiteral("05/14"), QStringLiteral("05/15"), QStringLiteral("05/16")},
                       {1.5, 4 / 60.0, 2.3});
        line.resize(300, 170);
        const QRect area = line.plot_rect();
        // Only the horizontal distance picks the point: the three lie 127.5px apart, so 20px from
        // the left belongs to the first, although the pointer is well above it.
        QCOMPARE(line.tooltip_at({area.left() + 20, area.top() + 5}),
                 QStringLiteral("05/14: 01h 30m"));
        QCOMPARE(line.tooltip_at(line.point(1).toPoint()), QStringLiteral("05/15: 00h 04m"));
        // 2.3 hours are 8280 s, which is 2 h 18 min. Three pixels past the plot still count for
        // the last point.
        QCOMPARE(line.tooltip_at({area.right() + 3, area.bottom()}),
                 QStringLiteral("05/16: 02h 18m"));
        QCOMPARE(line.tooltip_at({5, area.center().y()}), QString());

        // Qt's own hover event brings it up as plain text.
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        const QPoint at = line.point(1).toPoint();
        QHelpEvent help(QEvent::ToolTip, at, line.mapToGlobal(at));
        QApplication::sendEvent(&line, &help);
        // sendEvent delivers at once, but showing and hiding the tooltip may take a few turns of
        // the event loop; QTRY_VERIFY keeps it running until the state holds or time is up.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("05/15: 00h 04m")));
        // There is no text for the point (2, 2), so the same kind of event takes the tooltip away.
        QHelpEvent away(QEvent::ToolTip, QPoint(2, 2), line.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&line, &away);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Day labels are drawn whole when every one fits its slot, else each as
    // the first three letters of its first word.
    void line_chart_labels_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("month and day") << month_days(7) << month_days(7);
        QTest::newRow("weekdays") << QStringList{"Thu 15", "Fri 16", "Sat 17", "Sun 18",
                                                 "Mon 19", "Tue 20", "Wed 21"}
                                  << QStringList{"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
        QTest::newRow("one too wide shortens all")
            << QStringList{"05/15", "05/16", "Wednesday"} << QStringList{"05/", "05/", "Wed"};
    }
    void line_chart_labels() {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, shown);
        const QFont font = chart_font(8);
        // shown_labels gets the labels and the font but not the chart's width, so resizing a chart
        // does not change which form is chosen.
        QCOMPARE(LineChart::shown_labels(labels, font), shown);
        QList<double> values(labels.size(), 2.0);
        LineChart chart(labels, values);
        const QImage image = render(chart, {420, 170});
        const QRect plot = chart.plot_rect();
        const auto runs = text_runs(image, plot.bottom() + 7, 18);
        // One run per label means that labels neither touch nor hold a blank: "Thu 15" drawn whole
        // would make two.
        QCOMPARE(runs.size(), labels.size());
        // The label under the last point is whole and inside the chart.
        const QFontMetricsF metrics(font);
        const auto [left, right] = runs.last();
        QVERIFY2(std::abs((right - left + 1) - metrics.horizontalAdvance(shown.last())) <= 3,
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        QVERIFY(right < image.width() - 1);
        QVERIFY(left <= plot.right() && right >= plot.right() - 17);
    }

    // Ninety days leave less room per point than a label takes: every k-th
    // label is drawn, counted from the last, none running into another.
    void many_labels_are_thinned_data() {
        QTest::addColumn<bool>("bars");
        QTest::newRow("bar chart") << true;
        QTest::newRow("line chart") << false;
    }
    void many_labels_are_thinned() {
        QFETCH(bool, bars);
        // The bar chart has 638px for 90 groups, about 7px each, and the line chart 655px for 89
        // gaps, about the same: far less than a label of five characters.
        const QStringList days = month_days(90);
        const QList<double> values(days.size(), 1.0);
        std::unique_ptr<QWidget> chart;
        QRect plot;
        double last_x = 0;
        int band = 0;
        QFont font;
        if (bars) {
            auto* bar_chart = new GroupedBarChart(days, values, values);
            chart.reset(bar_chart);
            bar_chart->resize(700, 280);
            plot = bar_chart->plot_rect();
            // The last bar label sits under the centre of the 90th group, 89.5 groups in, while
            // the last point of a line lies on the plot's right edge.
            last_x = plot.left() + plot.width() / 90.0 * 89.5;
            band = plot.bottom() + 8;
            font = chart_font(9);
        } else {
            auto* line_chart = new LineChart(days, values);
            chart.reset(line_chart);
            line_chart->resize(700, 200);
            plot = line_chart->plot_rect();
            last_x = plot.right();
            band = plot.bottom() + 7;
            font = chart_font(8);
        }
        const QImage image = render(*chart, chart->size());
        const auto runs = text_runs(image, band, 18);
        const double widest = QFontMetricsF(font).horizontalAdvance(QStringLiteral("02/28"));
        QVERIFY2(runs.size() >= 8 && runs.size() < 45, qPrintable(QString::number(runs.size())));
        for (const auto& [left, right] : runs) {
            // Two labels running into each other would make one run wider than a single label; the
            // 3px allow for small differences between measured and drawn width.
            QVERIFY2(right - left + 1 <= widest + 3, qPrintable(QString::number(right - left)));
        }
        QVERIFY(runs.last().first <= last_x && runs.last().second >= last_x);
        QVERIFY(runs.last().second < image.width() - 1);
    }

    void donut_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("percent");
        QTest::newRow("over 100") << 120 << 100;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -5 << 0;
        QTest::newRow("half") << 50 << 50;
    }
    void donut() {
        QFETCH(int, given);
        QFETCH(int, percent);
        DonutChart chart(given);
        QCOMPARE(chart.percent(), percent);
        QCOMPARE(chart.accessibleName(), QStringLiteral("نرخ حل: %1 درصد").arg(percent));
        const QImage image = render(chart, {190, 190});
        const QRectF ring = chart.ring_rect();
        QCOMPARE(ring, QRectF(14, 14, 162, 162));
        for (const double f : {0.1, 0.3, 0.45, 0.6, 0.9}) {
            // The arc starts at 12 o'clock and runs clockwise: at 50, the samples 0.1, 0.3 and
            // 0.45 are on it and 0.6 and 0.9 on the rest. None sits on an end of the arc, where
            // the colours meet.
            const QColor expected(f * 100 < percent ? SUCCESS : "#E5E7EB");
            QCOMPARE(image.pixelColor(on_ring(ring, f)), expected);
        }
    }

    void donut_defaults() {
        DonutChart chart;
        QCOMPARE(chart.percent(), 91);
        QCOMPARE(chart.minimumSize(), QSize(170, 170));
        QCOMPARE(chart.sizeHint(), QSize(190, 190));
    }

    void circular_progress() {
        CircularProgress progress(68);
        QCOMPARE(progress.size(), QSize(112, 112));
        QCOMPARE(progress.accessibleName(), QStringLiteral("68 درصد گذشته"));
        const QImage image = render(progress, {112, 112});
        const QRectF ring(12, 12, 88, 88);
        // 68 percent ends at 0.68 of the turn: 0.25 and 0.6 are before it, 0.75 and 0.9 after.
        QCOMPARE(image.pixelColor(on_ring(ring, 0.25)), QColor("#EF4444"));
        QCOMPARE(image.pixelColor(on_ring(ring, 0.6)), QColor("#EF4444"));
        QCOMPARE(image.pixelColor(on_ring(ring, 0.75)), QColor("#FEE2E2"));
        QCOMPARE(image.pixelColor(on_ring(ring, 0.9)), QColor("#FEE2E2"));
        QVERIFY(count_colour(image, QColor(TEXT), QRect(0, 30, 112, 32)) > 0);
        QVERIFY(count_colour(image, QColor(MUTED), QRect(0, 58, 112, 24)) > 0);
        QCOMPARE(CircularProgress(140).percent(), 100);
    }

    void waveform_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("minimum") << 150;
        QTest::newRow("wide") << 400;
    }
    void waveform() {
        QFETCH(int, width);
        Waveform wave;
        QCOMPARE(wave.minimumWidth(), 150);
        QCOMPARE(wave.height(), 34);
        const QImage image = render(wave, {width, 34});
        const double step = width / 18.0;
        const QColor bar("#BFD1FF");
        for (int i = 0; i < 18; ++i) {
            // Each of the 18 bars has an equal slot, 8.3px at width 150 and 22.2px at 400, with
            // the bar in its middle.
            const int x = int(step * (i + 0.5));
            // For the tallest, 29, integer division puts the outer probes below at rows 0 and 33,
            // the first and last of the image; a taller bar would push the lower probe outside.
            const int h = Waveform::BAR_HEIGHTS[i];
            // The true centre can fall between columns, so three columns are searched for full
            // colour, and the next check, on one column, is given a tolerance of 40.
            const int covered = count_colour(image, bar, QRect(x - 1, 0, 3, 34)) > 0;
            QVERIFY(covered);
            QVERIFY(near(image.pixelColor(x, 17), bar, 40));
            // Centred: nothing above the bar's top or below its bottom (round caps add 1px).
            QVERIFY(near(image.pixelColor(x, (34 - h) / 2 - 2), Qt::white, 1));
            QVERIFY(near(image.pixelColor(x, (34 + h) / 2 + 2), Qt::white, 1));
            // Between bars the background shows.
            if (i < 17) {
                // The last bar is left out because the step after it would be at x = width,
                // outside the image.
                QVERIFY(near(image.pixelColor(int(step * (i + 1)), 17), Qt::white, 1));
            }
        }
        // The tallest bar, 29px, leaves two and a half pixels above and below.
        QVERIFY(!near(image.pixelColor(int(step * 8.5), 4), Qt::white, 1));
        QVERIFY(near(image.pixelColor(int(step * 8.5), 0), Qt::white, 1));
    }
};

// Widgets and tooltips need a QApplication, which QTEST_MAIN sets up before the tests run.
QTEST_MAIN(ChartsTest)
#include "test_charts.moc"
