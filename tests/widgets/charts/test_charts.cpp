/*
 * Renders the chart widgets into images and reads pixels back to check scales, clamping, colours
 * and labels. The helpers paint a widget on white, compare colours with a tolerance, and find
 * points on a ring or stretches of text. The bar and line tests then work out where something
 * should be from plot_rect(), which follows the widget's size, so it is read after the widget has
 * been resized, in most slots by render(). Expected positions are computed in floating point and
 * cut to whole pixels, which is why many checks look a pixel or two beside an edge.
 */
#include "app/styles/palette.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/charts/circular_progress.h"
#include "app/widgets/charts/donut_chart.h"
#include "app/widgets/charts/grouped_bar_chart.h"
#include "app/widgets/charts/line_chart.h"
#include "app/widgets/charts/waveform.h"

#include <QDate>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Leaving out DrawWindowBackground keeps the white fill wherever the widget paints nothing, and
// the tests rely on white meaning empty. The widget is resized first so that it paints for the
// size of the image.
QImage render(QWidget& w, QSize size) {
    w.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares channel by channel and ignores alpha. The default allows a difference of 6 in each of
// red, green and blue.
bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// A null area means the whole image. Otherwise the area should lie inside the image, since pixels
// outside it have no valid colour. QRect's right and bottom are inclusive, hence the <= in the
// loops: QRect(2, 0, 38, 250) covers columns 2 to 39.
int count_colour(const QImage& image, QColor colour, QRect area = QRect()) {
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
    // Sine drives x and cosine y, with y subtracted because image rows grow downwards. For the
    // ring (12, 12, 88, 88) the centre is 56 and the radius 44, so a fraction of 0.25 lands at
    // about (100, 56), three o'clock.
    const double angle = fraction * 2 * M_PI;
    const QPointF c = ring.center();
    return QPoint(int(c.x() + ring.width() / 2 * std::sin(angle)),
                  int(c.y() - ring.height() / 2 * std::cos(angle)));
}

// Column spans of text in a horizontal band: runs of columns holding any
// non-white pixel, with gaps of under three columns (between glyphs) closed.
QList<std::pair<int, int>> text_runs(const QImage& image, int top, int height) {
    // The band must lie inside the image, because a pixel outside has no valid colour and would
    // read as ink.
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = top; y < top + height && !inked; ++y) {
            // The tolerance of 30 lets very faint antialiasing pass as white.
            inked = !near(image.pixelColor(x, y), Qt::white, 30);
        }
        if (!inked) {
            continue;
        }
        // With the last inked column at 10, ink at 13 leaves two empty columns and extends the
        // run; ink at 14 leaves three and starts a new one.
        if (!runs.isEmpty() && x - runs.last().second <= 3) {
            runs.last().second = x;
        } else {
            runs.append({x, x});
        }
    }
    return runs;
}

// Consecutive days from 1 February 2025, five characters each: 7 days end at 02/07 and 90 days at
// 05/01.
QStringList month_days(int n) {
    QStringList days;
    for (int i = 0; i < n; ++i) {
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
        QCOMPARE(chart.accessibleName(), QStringLiteral("Messages per day grouped bar chart"));
        QCOMPARE(chart.minimumHeight(), 250);
        QCOMPARE(chart.sizeHint(), QSize(780, 280));
        const QImage image = render(chart, {400, 250});
        const QRect plot = chart.plot_rect();
        // The margins are 46 left, 16 right, 14 above and 34 below, which leaves a plot of 338 by
        // 202.
        QCOMPARE(plot, QRect(46, 14, 400 - 62, 250 - 48));
        // For tick 40, 215 - 40 / 120.0 * 202 is 147.67, so rows 147 and 146 are looked at. The
        // division must be in floating point, as integers would give 0.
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

    void bars_are_clamped_to_the_scale() {
        GroupedBarChart chart({QStringLiteral("Mon"), QStringLiteral("Tue")}, {150, -20},
                              {60, 120});
        const QImage image = render(chart, {400, 250});
        const QRect plot = chart.plot_rect();
        const double group = plot.width() / 2.0;
        // Two groups share 338 pixels, 169 each; 23 percent of that is 38.87, so the cap of 18
        // applies.
        const double bar = std::min(18.0, group * 0.23);
        // QRect::bottom() is top + height - 1, so this gives 215 - 202 = 13, one row above
        // plot.top().
        const int top_line = int(plot.bottom() - plot.height()); // the 120 line
        // The two bars stand 2 pixels either side of the group's centre, so their own centres lie
        // a further half bar away: columns 119 and 141 in the first group.
        const auto first_x = [&](int i) {
            return int(plot.left() + group * (i + 0.5) - bar / 2 - 2);
        };
        const auto second_x = [&](int i) {
            return int(plot.left() + group * (i + 0.5) + 2 + bar / 2);
        };
        // 150 is drawn as high as 120: up to the top line and no higher.
        QCOMPARE(image.pixelColor(first_x(0), top_line + 2), QColor(PRIMARY));
        QCOMPARE(image.pixelColor(first_x(0), plot.bottom() - 2), QColor(PRIMARY));
        // The wide tolerance of 60 also rejects a softened edge of the bar, so nothing resembling
        // PRIMARY may stand above the line.
        QVERIFY(!near(image.pixelColor(first_x(0), top_line - 2), QColor(PRIMARY), 60));
        // 60 of 120 reaches half way.
        const int half = int(plot.bottom() - plot.height() / 2.0);
        // Half way is row 215 - 101 = 114; row 116 must be inside the bar and row 112 above it.
        QCOMPARE(image.pixelColor(second_x(0), half + 2), QColor(SUCCESS));
        QVERIFY(!near(image.pixelColor(second_x(0), half - 2), QColor(SUCCESS), 60));
        // A negative value draws no bar at all.
        QCOMPARE(
            count_colour(image, QColor(PRIMARY),
                         QRect(int(plot.left() + group), plot.top(), int(group), plot.height())),
            0);
        // The partner of the missing bar is still drawn, at full height.
        QCOMPARE(image.pixelColor(second_x(1), top_line + 2), QColor(SUCCESS));
    }

    void one_label_spans_the_plot() {
        GroupedBarChart chart({QStringLiteral("Only")}, {120}, {120});
        // The two margins are added to the wanted plot width, 141 pixels in all.
        const QImage image = render(chart, {46 + 79 + 16, 250});
        const QRect plot = chart.plot_rect();
        // 79 is the smallest whole width that reaches the cap: 79 * 0.23 is 18.17, while 78 gives
        // 17.94.
        QCOMPARE(plot.width(), 79);
        const double centre = plot.left() + plot.width() / 2.0;
        // Bar width is 18 from a 79px plot on: 18px of PRIMARY left of the 4px gap.
        const int row = plot.bottom() - 20;
        int primary = 0;
        for (int x = 0; x < image.width(); ++x) {
            primary += near(image.pixelColor(x, row), QColor(PRIMARY), 2) ? 1 : 0;
        }
        // The centre is 85.5, so the bar runs from 65.5 to 83.5: 17 whole columns and two
        // half-covered ones. Depending on how the edges are painted, 17 or 18 columns match.
        QVERIFY2(primary >= 17 && primary <= 18, qPrintable(QString::number(primary)));
        // Column 85 lies in the gap, which runs from 83.5 to 87.5.
        QCOMPARE(image.pixelColor(int(centre), row), QColor(Qt::white));
        QCOMPARE(image.pixelColor(int(centre - 2 - 9), row), QColor(PRIMARY));
        QCOMPARE(image.pixelColor(int(centre + 2 + 9), row), QColor(SUCCESS));
    }

    void line_chart_with_one_value_draws_only_the_grid() {
        LineChart chart({QStringLiteral("Thu 15")}, {3});
        QCOMPARE(chart.accessibleName(), QStringLiteral("Average response time line chart"));
        QCOMPARE(chart.minimumHeight(), 170);
        const QImage image = render(chart, {300, 170});
        // A line needs two points, so a single value leaves no PRIMARY at all, not even a marker.
        QCOMPARE(count_colour(image, QColor(PRIMARY)), 0);
        QVERIFY(count_colour(image, QColor(MUTED), QRect(0, 0, 28, 170)) > 0);
    }

    void line_chart_points_on_the_fixed_scale() {
        LineChart chart(
            {QStringLiteral("Thu 15"), QStringLiteral("Fri 16"), QStringLiteral("05/17")},
            {0, 7.5, 3});
        const QImage image = render(chart, {300, 170});
        const QRect plot = chart.plot_rect();
        QCOMPARE(plot, QRect(35, 10, 255, 132));
        // The second of three points sits in the middle: 35 + 127.5 = 162.5, read at column 162.
        // The 6h line is at row 141 - 132 = 9.
        const double mid_x = plot.left() + plot.width() / 2.0;
        // 7.5 hours is drawn on the 6h line: the marker's centre there.
        QCOMPARE(image.pixelColor(int(mid_x), int(plot.bottom() - plot.height())), QColor(PRIMARY));
        QCOMPARE(image.pixelColor(int(mid_x), int(plot.bottom() - plot.height()) + 1),
                 QColor(PRIMARY));
        // 3 hours at the right edge, half way up.
        QCOMPARE(image.pixelColor(plot.right() - 1, int(plot.bottom() - plot.height() / 2.0)),
                 QColor(PRIMARY));
        // Under the line the area is a pale tint of PRIMARY.
        const QColor area = image.pixelColor(int(mid_x), plot.bottom() - 10);
        // A thin layer of PRIMARY over white keeps red above 200 while blue stays stronger than
        // red.
        QVERIFY(area.blue() > area.red() && area.red() > 200);
        // The cut takes the first three characters of the first word, whatever they are, so a date
        // keeps its slash. Text made of blanks has no word and gives an empty label.
        QCOMPARE(LineChart::short_label(QStringLiteral("Thu 15")), QStringLiteral("Thu"));
        QCOMPARE(LineChart::short_label(QStringLiteral("05/17")), QStringLiteral("05/"));
        QCOMPARE(LineChart::short_label(QStringLiteral("  ")), QString());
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
        // Shortening is all or nothing: "Wednesday" forces the dates to be cut too, although two
        // of them then read the same.
        QTest::newRow("one too wide shortens all")
            << QStringList{"05/15", "05/16", "Wednesday"} << QStringList{"05/", "05/", "Wed"};
    }
    void line_chart_labels() {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, shown);
        const QFont font = chart_font(8);
        // shown_labels gets the texts and the font but no chart width, so the expected list does
        // not depend on the size rendered below.
        QCOMPARE(LineChart::shown_labels(labels, font), shown);
        QList<double> values(labels.size(), 2.0);
        LineChart chart(labels, values);
        const QImage image = render(chart, {420, 170});
        const QRect plot = chart.plot_rect();
        // In a chart 170 high the plot ends at row 141, so the band covers rows 148 to 165.
        const auto runs = text_runs(image, plot.bottom() + 7, 18);
        // One run per label also shows that neighbours keep at least three empty columns between
        // them.
        QCOMPARE(runs.size(), labels.size());
        // The label under the last point is whole and inside the chart.
        const QFontMetricsF metrics(font);
        const auto [left, right] = runs.last();
        // The advance includes the blank space beside the glyphs, so the ink may be slightly
        // narrower; 3 pixels cover that.
        QVERIFY2(std::abs((right - left + 1) - metrics.horizontalAdvance(shown.last())) <= 3,
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        QVERIFY(right < image.width() - 1);
        // The plot's right edge is column 409, so the last label must start at or before it and
        // end at column 392 or later. Together with the check above, it may be moved left to fit
        // but must stay near its point.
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
        const QStringList days = month_days(90);
        const QList<double> values(days.size(), 1.0);
        std::unique_ptr<QWidget> chart;
        QRect plot;
        double last_x = 0;
        int band = 0;
        QFont font;
        if (bars) {
            auto* bar_chart = new GroupedBarChart(days, values, values);
            // The typed pointer is kept for plot_rect(), which QWidget does not have; chart owns
            // the widget.
            chart.reset(bar_chart);
            bar_chart->resize(700, 280);
            plot = bar_chart->plot_rect();
            // Bars sit in the middle of their group, so the last of 90 is centred 89.5 groups in:
            // 46 + 638 / 90 * 89.5, about 680.5. The line chart instead puts its last point on the
            // plot's right edge.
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
        // Fewer than 45 of 90 labels means thinning beyond every second one, and at least 8 guards
        // against dropping too many.
        QVERIFY2(runs.size() >= 8 && runs.size() < 45, qPrintable(QString::number(runs.size())));
        for (const auto& [left, right] : runs) {
            // A run wider than one label would mean that two labels have merged.
            QVERIFY2(right - left + 1 <= widest + 3, qPrintable(QString::number(right - left)));
        }
        // The last run must span the last point's column, which holds because thinning counts back
        // from the final label.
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
        QCOMPARE(chart.accessibleName(),
                 QStringLiteral("Resolution rate: %1 percent").arg(percent));
        const QImage image = render(chart, {190, 190});
        const QRectF ring = chart.ring_rect();
        // The ring is inset by 14 on every side: 190 - 28 = 162.
        QCOMPARE(ring, QRectF(14, 14, 162, 162));
        // The sample points keep clear of 0 and of the 50 percent border, where the colours meet.
        // At 50 percent, 0.1 to 0.45 are filled and 0.6 and 0.9 show the track.
        for (const double f : {0.1, 0.3, 0.45, 0.6, 0.9}) {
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
        QCOMPARE(progress.accessibleName(), QStringLiteral("68 percent elapsed"));
        const QImage image = render(progress, {112, 112});
        // The ring is written out here: 12 pixels in from each side of 112 leaves 88.
        const QRectF ring(12, 12, 88, 88);
        QCOMPARE(image.pixelColor(on_ring(ring, 0.25)), QColor("#EF4444"));
        // 68 percent ends between 0.6 and 0.75, so these two points enclose the border.
        QCOMPARE(image.pixelColor(on_ring(ring, 0.6)), QColor("#EF4444"));
        QCOMPARE(image.pixelColor(on_ring(ring, 0.75)), QColor("#FEE2E2"));
        QCOMPARE(image.pixelColor(on_ring(ring, 0.9)), QColor("#FEE2E2"));
        // The rows searched for the two texts overlap at 58 to 61, but the texts differ in colour
        // and are counted separately.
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
        // The 18 bars share the width evenly: at 150 a step is 8.33 and the first bar is centred
        // near column 4.
        const double step = width / 18.0;
        const QColor bar("#BFD1FF");
        for (int i = 0; i < 18; ++i) {
            const int x = int(step * (i + 0.5));
            const int h = Waveform::BAR_HEIGHTS[i];
            // Looks at three columns because a bar's centre can fall between two pixels.
            const int covered = count_colour(image, bar, QRect(x - 1, 0, 3, 34)) > 0;
            QVERIFY(covered);
            QVERIFY(near(image.pixelColor(x, 17), bar, 40));
            // Centred: nothing above the bar's top or below its bottom (round caps add 1px).
            QVERIFY(near(image.pixelColor(x, (34 - h) / 2 - 2), Qt::white, 1));
            // The halves are integer divisions. For the 29 pixel bar the rows checked are 0 and
            // 33, the first and last of the image, so a taller bar would push these checks outside
            // it.
            QVERIFY(near(image.pixelColor(x, (34 + h) / 2 + 2), Qt::white, 1));
            // Between bars the background shows.
            if (i < 17) {
                // Past the last bar, step * 18 equals the width, one column outside the image, so
                // index 17 is left out.
                QVERIFY(near(image.pixelColor(int(step * (i + 1)), 17), Qt::white, 1));
            }
        }
        // The tallest bar, 29px, leaves two and a half pixels above and below.
        QVERIFY(!near(image.pixelColor(int(step * 8.5), 4), Qt::white, 1));
        // 8.5 steps is the centre of the bar at index 8. It covers 2.5 to 31.5, so row 4 is inked
        // and row 0 stays white.
        QVERIFY(near(image.pixelColor(int(step * 8.5), 0), Qt::white, 1));
    }
};

QTEST_MAIN(ChartsTest)
#include "test_charts.moc"
