#pragma once

// The reports dashboard: four key figures, messages per day, the average
// response time, the resolution rate and the five best operators for a
// chosen period. The period's report, the badge counts and the number of
// open conversations assigned to the operator come in one background task;
// a figure that a reply does not carry keeps what it showed. It refreshes
// when shown, every two minutes while shown and on a new period. With the
// sample figures (demo mode) it shows them and asks nothing.

#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class AppState;
struct SampleDashboard;
class DonutChart;
class GroupedBarChart;
class KpiCard;
class LineChart;
class LoadingBar;
class MobileApiClient;
class QBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace reports {
struct DailySeries;
struct OperatorRow;
struct Summary;
} // namespace reports

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int REFRESH_MS = 120000;

    struct Period {
        const char* title;
        int days;
    };
    static const Period PERIODS[4];

    DashboardPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);
    ~DashboardPage() override;

    // Dropped with sample figures, while one runs and while the page is hidden.
    void refresh();

Q_SIGNALS:
    void auth_failed(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QWidget* build_header();
    QWidget* build_messages_card();
    QWidget* build_analytics_row();
    QWidget* build_performance_card();
    void add_sample_operator();
    void open_period_menu();
    // Periods other than 1, 7, 30 and 90 days, and the current one, are ignored.
    void set_period(int days);
    // `supersede`: a running refresh's outcome is dropped for this one.
    void start_refresh(bool supersede);

    // `days`: the period the result was asked for.
    void apply(const QJsonObject& result, int days);
    void apply_summary(const reports::Summary& summary);
    void apply_daily(const reports::DailySeries& series, int days);
    // New charts of period `days` (0: of none yet); without labels they
    // show `no_data`.
    void show_messages(const QStringList& labels, const QList<double>& inbound,
                       const QList<double>& outbound, const QString& no_data, int days);
    void show_response(const QStringList& labels, const QList<double>& hours,
                       const QString& no_data, int days);
    // The sample figures are one week: its last day is today, and longer
    // periods have no data.
    void show_sample_charts();
    // Once the period's refresh is over, a chart still showing no days of
    // it says so, rather than another period's figures under this title.
    void settle_charts();
    void apply_operators(const QList<reports::OperatorRow>& rows);
    void set_resolution_rate(int rate);
    // The figures beside the ring; absent shows "—".
    void show_rate_legends(std::optional<int> rate);
    // `shown` is display text already.
    void show_banner(const QString& shown);
    void loading_changed();

    MobileApiClient& api_;
    AppState& state_;
    const std::unique_ptr<const SampleDashboard> sample_;
    int days_ = 7;
    // The period whose days each chart shows; 0 while it shows none.
    int messages_days_ = 0;
    int response_days_ = 0;
    ServerRequest request_;
    QTimer* refresh_timer_ = nullptr;

    QPushButton* period_button_ = nullptr;
    LoadingBar* loading_bar_ = nullptr;
    QLabel* period_label_ = nullptr;
    QLabel* error_banner_ = nullptr;
    KpiCard* open_kpi_ = nullptr;
    KpiCard* unread_kpi_ = nullptr;
    KpiCard* assigned_kpi_ = nullptr;
    KpiCard* resolved_kpi_ = nullptr;
    QBoxLayout* messages_layout_ = nullptr;
    GroupedBarChart* messages_chart_ = nullptr;
    QBoxLayout* response_layout_ = nullptr;
    QLabel* response_value_ = nullptr;
    QLabel* response_trend_ = nullptr;
    LineChart* response_chart_ = nullptr;
    QBoxLayout* resolution_layout_ = nullptr;
    QLabel* resolution_value_ = nullptr;
    QLabel* resolution_trend_ = nullptr;
    DonutChart* resolution_chart_ = nullptr;
    QLabel* resolved_legend_ = nullptr;
    QLabel* open_legend_ = nullptr;
    QTableWidget* operator_table_ = nullptr;
};
