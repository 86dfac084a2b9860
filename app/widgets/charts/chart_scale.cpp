/*
 * Turns a chart's largest value into four axis ticks, at zero and at one, two and three equal
 * steps. Both entry points divide the largest value by three and pick a round step no smaller than
 * that, so the top tick reaches the data. Counts take the step straight from the decimal series,
 * while durations search a ladder of clock-friendly steps first. The shared tick builder then
 * writes positions and texts.
 */
#include "app/widgets/charts/chart_scale.h"

#include <cmath>
#include <initializer_list>

namespace {

// The smallest of 1, 2, 5, 10, 20, 25, 50 … (25 and its tens only from 25
// on) that is at least `target`.
double round_step(double target) {
    // A target of 12 passes over 1, 2, 5 and 10 and gives 20; 21 gives 25. A target of 2.2 gives
    // 5, because 2.5 is skipped while the scale is below 10.
    for (double scale = 1; scale < 1e15; scale *= 10) {
        for (const double multiple : {1.0, 2.0, 2.5, 5.0}) {
            if (multiple == 2.5 && scale < 10) {
                continue;
            }
            if (multiple * scale >= target) {
                return multiple * scale;
            }
        }
    }
    return std::ceil(target);
}

// Ticks 0, 1, 2 and 3 steps up: at `per_step` of the chart's value, written
// as whole multiples of `units_per_step` followed by `suffix`.
AxisTicks ticks(double per_step, double units_per_step, const QString& suffix) {
    // The text has no decimals, so the units per step must be whole for it to match the tick's
    // position.
    AxisTicks out;
    for (int k = 0; k <= 3; ++k) {
        out.append({k * per_step, QString::number(k * units_per_step, 'f', 0) + suffix});
    }
    return out;
}

} // namespace

AxisTicks count_ticks(double largest) {
    // A largest value of 50 gives a target of 16.67 and a step of 20: ticks 0, 20, 40, 60. NaN,
    // infinite and negative input counts as 0.
    const double target = std::isfinite(largest) ? std::max(0.0, largest) / 3 : 0;
    const double step = target > 0 ? round_step(target) : 1;
    return ticks(step, step, QString());
}

AxisTicks duration_ticks(double largest_hours) {
    constexpr double MINUTE = 60;
    constexpr double HOUR = 3600;
    constexpr double DAY = 86400;
    struct Step {
        double seconds;
        double unit;
        const char* suffix;
    };
    static constexpr Step LADDER[] = {{5, 1, "s"},
                                      {10, 1, "s"},
                                      {15, 1, "s"},
                                      {20, 1, "s"},
                                      {MINUTE, MINUTE, "m"},
                                      {2 * MINUTE, MINUTE, "m"},
                                      {5 * MINUTE, MINUTE, "m"},
                                      {10 * MINUTE, MINUTE, "m"},
                                      {15 * MINUTE, MINUTE, "m"},
                                      {20 * MINUTE, MINUTE, "m"},
                                      {30 * MINUTE, MINUTE, "m"},
                                      {40 * MINUTE, MINUTE, "m"},
                                      {HOUR, HOUR, "h"},
                                      {2 * HOUR, HOUR, "h"},
                                      {3 * HOUR, HOUR, "h"},
                                      {4 * HOUR, HOUR, "h"},
                                      {6 * HOUR, HOUR, "h"},
                                      {8 * HOUR, HOUR, "h"},
                                      {12 * HOUR, HOUR, "h"},
                                      {DAY, HOUR, "h"}};
    const double largest = std::isfinite(largest_hours) ? std::max(0.0, largest_hours) * HOUR : 0;
    const double target = largest / 3;
    Step chosen{MINUTE, MINUTE, "m"};
    if (target > 0) {
        // The whole-day step is only the fallback for targets above the ladder: 100 hours gives
        // 1.39 days, so steps of 2 days.
        chosen = {round_step(target / DAY) * DAY, DAY, "d"};
        // The first step that is large enough wins, so the ladder must stay in ascending order.
        for (const Step& step : LADDER) {
            if (step.seconds >= target) {
                chosen = step;
                break;
            }
        }
    }
    // Positions go back to hours while texts count units: 0.9 hours gives a target of 1080 seconds
    // and a step of 1200, placed at a third of an hour and written "20m".
    return ticks(chosen.seconds / HOUR, chosen.seconds / chosen.unit,
                 QString::fromLatin1(chosen.suffix));
}
