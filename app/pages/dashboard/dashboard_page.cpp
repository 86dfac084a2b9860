/*
 * Shows report figures for a chosen period and keeps them up to date. The widgets are laid out
 * once; after that either the sample figures stay, or a load collects several replies into one
 * JSON object off the GUI thread and `apply` updates the sections that arrived in a usable form.
 * Charts are replaced by new widgets rather than changed. days_ holds the chosen period, while
 * messages_days_ and response_days_ record which period each chart answers for, which is how a
 * chart left without data is noticed once a load ends. The refresh timer runs while the page is
 * shown.
 */
#include "app/pages/dashboard/dashboard_page.h"

#include "app/api/api_error.h"
#include "app/api/mobile_api_client.h"
#include "app/data/demo/sample_values.h"
#include "app/pages/dashboard/dashboard_labels.h"
#include "app/pages/dashboard/kpi_card.h"
#include "app/reports/report_sections.h"
#include "app/reports/report_values.h"
#include "app/state/app_state.h"
#include "app/styles/palette.h"
#include "app/utils/diag.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/donut_chart.h"
#include "app/widgets/charts/grouped_bar_chart.h"
#include "app/widgets/charts/line_chart.h"
#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/choice_menu.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/focus_ring_overlay.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/loading_bar.h"
#include "app/widgets/common/plain_text_label.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Texts of the page.
const QString PAGE_TITLE = QStringLiteral("داشبورد");
const QString CHOOSE_PERIOD = QStringLiteral("انتخاب بازه گزارش");
// The space at the end matters here and in REPORT_OF: the period's title is appended directly.
const QString PERIOD_TOOLTIP = QStringLiteral("بازه گزارش: ");
const QString REPORT_OF = QStringLiteral("گزارش ");
const QString MESSAGES_TITLE = QStringLiteral("پیام‌ها در روز");
const QString SEE_ALL = QStringLiteral("مشاهده همه");
const QString INBOUND = QStringLiteral("دریافتی");
const QString OUTBOUND = QStringLiteral("ارسالی");
const QString NO_DATA = QStringLiteral("داده کافی نیست");
const QString LOADING = QStringLiteral("در حال بارگذاری…");
const QString RESPONSE_TITLE = QStringLiteral("میانگین زمان پاسخ");
const QString SINCE_LAST_WEEK = QStringLiteral("نسبت به هفته گذشته");
const QString RESOLUTION_TITLE = QStringLiteral("نرخ حل مشکل");
const QString RESOLVED_LEGEND = QStringLiteral("حل‌شده ");
const QString OPEN_LEGEND = QStringLiteral("باز ");
const QString OPERATORS_TITLE = QStringLiteral("عملکرد اپراتورها (۵ نفر برتر)");
const QStringList OPERATOR_COLUMNS{QStringLiteral("اپراتور"), QStringLiteral("حل‌شده"),
                                   QStringLiteral("زمان پاسخ"), QStringLiteral("رضایت")};
const QString PARTLY_FAILED = QStringLiteral("بخشی از اطلاعات داشبورد دریافت نشد: ");
const QString STAR = QStringLiteral("★  ");
const QString DASH = QString(reports::EM_DASH);

// What a KPI card starts with: its object name, its title in UTF-8 and the flag handed to KpiCard.
// Plain C strings let the table be constexpr.
struct KpiStart {
    const char* name;
    const char* title;
    bool positive;
};
// Without sample figures the cards start at "—" (unread at the session's
// total) without a trend.
constexpr KpiStart KPIS[] = {
    {"open_kpi", "گفتگوهای باز", true},
    {"unread_kpi", "پیام‌های خوانده‌نشده", false},
    {"assigned_kpi", "گفتگوهای اختصاص‌یافته به من", true},
    {"resolved_kpi", "گفتگوهای حل‌شده", true},
};

// Rows of a report beyond this count are not read.
constexpr int OPERATOR_ROWS = 5;
// Covers a table with no row or one: 44 + 46 = 90 fits in it, while two rows need 136 and outgrow
// it.
constexpr int TABLE_MIN_HEIGHT = 108;
constexpr int TABLE_HEADER_HEIGHT = 44;
constexpr int TABLE_ROW_HEIGHT = 46;
constexpr int AVATAR_SIZE = 34;
// Server texts in the table's narrow columns end in an ellipsis past this.
constexpr int CELL_TEXT_WIDTH = 220;

constexpr Qt::Alignment LEADING = Qt::AlignLeading | Qt::AlignVCenter;

// Directional marks that keep a Persian title in order on a button or menu entry.
QString embedded(const QString& text) {
    // U+202B opens a right-to-left embedding and U+202C closes it. The pair has to stay together,
    // or the embedding would run on into text added after the title.
    return QChar(0x202B) + text + QChar(0x202C);
}

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

QString period_title(int days) {
    for (const DashboardPage::Period& period : DashboardPage::PERIODS) {
        if (period.days == days) {
            return utf8(period.title);
        }
    }
    // An empty title means that no entry has this number of days; set_period uses this as its
    // check.
    return QString();
}

QString json_kind(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Array:
        return QStringLiteral("list");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::Bool:
        return QStringLiteral("boolean");
    // Null and undefined both end here, so a missing value is printed as "null" as well.
    default:
        return QStringLiteral("null");
    }
}

// Meant for arrays and objects. Another kind of value goes through toObject, which gives an empty
// object, and prints as "{}".
QString compact(const QJsonValue& value) {
    return value.isArray()
               ? QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
               : QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// The last `days` of a sample series; the sample week holds no more.
template <typename List> List sample_tail(const List& week, int days) {
    // With a week of 7, days = 1 gives mid(6), the last day, and days = 7 gives mid(0), all of it.
    // 30 is more than the week holds and gives an empty list, so the chart shows its no-data text
    // rather than a week under a month's title.
    return days <= week.size() ? week.mid(week.size() - days) : List();
}

// Null means there is no sample, and the page tests this pointer to choose between sample figures
// and the server's.
std::unique_ptr<const SampleDashboard> sample_of(const AppConfig& config) {
    std::optional<SampleDashboard> sample = SampleValues(config).dashboard();
    return sample ? std::make_unique<const SampleDashboard>(std::move(*sample)) : nullptr;
}

// Drops entries that are not objects, so the readers and the `first()` calls in `apply` meet
// records alone.
QJsonArray objects_of(const QJsonArray& list) {
    QJsonArray out;
    for (const QJsonValue& item : list) {
        if (item.isObject()) {
            out.append(item);
        }
    }
    return out;
}

// The three calls, one after the other on the pool thread. A failure other
// than the session's end is noted and the next call still runs.
QJsonObject fetch_sections(MobileApiClient& api, int days) {
    // A call that fails leaves its key out of `result`; `apply` then finds no object there and
    // leaves the figures of that section as they were.
    QJsonObject result;
    QJsonArray errors;
    // The key serves twice: as the name `apply` looks the section up by, and as the prefix of its
    // error, as in "badge: ...".
    const auto call = [&](const QString& key, const auto& fn) {
        try {
            result.insert(key, fn());
        } catch (const ApiError& error) {
            if (error.is_auth_error()) {
                // Leaves the whole function, not just this call: the remaining calls are not made,
                // and the sections already fetched are given up with `result`.
                throw;
            }
            errors.append(key + QStringLiteral(": ") + error.message());
        } catch (...) {
            errors.append(key + QStringLiteral(": ") + error_text(std::current_exception()));
        }
    };
    call(QStringLiteral("reports"), [&] { return api.reports(days); });
    call(QStringLiteral("badge"), [&] { return api.badge(); });
    call(QStringLiteral("assigned"), [&] {
        // Asked for the sake of a number: `apply` passes the reply to assigned_count and shows no
        // conversation from it.
        return api.conversations(QStringLiteral("open"), QStringLiteral("me"),
                                 QStringLiteral("all"), std::nullopt, std::nullopt, 1, 1);
    });
    // Put in even when empty; an empty list is how `apply` knows that no call failed.
    result.insert(QStringLiteral("errors"), errors);
    return result;
}

QHBoxLayout* row_layout(int spacing = 6) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// Puts `fresh` where `old` was and lets `old` go once control returns.
template <typename W> W* swap_widget(QBoxLayout* layout, W* old, W* fresh, Qt::Alignment align) {
    // Read before the removal, since indexOf gives -1 for a widget no longer in the layout, and
    // insertWidget would then append the new one at the end.
    const int index = layout->indexOf(old);
    layout->removeWidget(old);
    // The name moves over and the old widget loses it, because the old one exists a little longer
    // and a lookup by name should find the new one.
    fresh->setObjectName(old->objectName());
    old->setObjectName(QString());
    old->hide();
    old->deleteLater();
    layout->insertWidget(index, fresh, 0, align);
    // At once, not when the layout would get to it.
    fresh->show();
    return fresh;
}

// The item under an operator's cell widget: paints nothing, names the cell.
QTableWidgetItem* named_cell(const QString& name) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::AccessibleTextRole, plain_text_content(name));
    return item;
}

// A cell at the leading edge: `text` (a server's or the client's) after a client
// `prefix`, ending in an ellipsis when too long.
QTableWidgetItem* cell(const DisplayValue& text, const QFontMetrics& metrics,
                       const QString& prefix = QString()) {
    const QString plain = plain_text_content(text);
    auto* item = new QTableWidgetItem(
        prefix + display_text(metrics.elidedText(plain, Qt::ElideRight, CELL_TEXT_WIDTH)));
    item->setTextAlignment(LEADING);
    return item;
}

} // namespace

// The periods on offer, in the menu's order. `days` identifies an entry as well as being the value
// sent to the server, and period_title stops at the first match, so each entry needs a different
// number.
const DashboardPage::Period DashboardPage::PERIODS[4] = {
    {"امروز", 1}, {"۷ روز اخیر", 7}, {"۳۰ روز اخیر", 30}, {"۹۰ روز اخیر", 90}};

// sample_ has to be set before build(), which chooses the starting figures by it. The two routes
// given to request_ serve a load that fails as a whole: the session's end goes out as a signal,
// another failure goes to the banner. Failures of single sections do not come this way, as
// fetch_sections collects them in its result.
DashboardPage::DashboardPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state)
    , sample_(sample_of(api.config()))
    , request_(this,
               FailureRoute{QStringLiteral("Dashboard"),
                            [this](const QString& message) { Q_EMIT auth_failed(message); },
                            [this](const QString& text) { show_banner(safe_plain_text(text)); }}) {
    build();
    refresh_timer_ = new QTimer(this);
    refresh_timer_->setObjectName(QStringLiteral("refresh_timer"));
    // Set up but not started; showEvent does that.
    refresh_timer_->setInterval(REFRESH_MS);
    connect(refresh_timer_, &QTimer::timeout, this, &DashboardPage::refresh);
}

// Defined here, where SampleDashboard is a complete type, as unique_ptr needs that to delete it.
DashboardPage::~DashboardPage() = default;

// The header, loading bar, period title and banner go above the scroll area, so they stay in view
// however far the cards are scrolled.
void DashboardPage::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 10, 24, 20);
    root->setSpacing(0);
    root->addWidget(build_header());

    loading_bar_ = new LoadingBar;
    loading_bar_->setObjectName(QStringLiteral("loading_bar"));
    root->addWidget(loading_bar_);

    auto* period_row = row_layout();
    period_label_ = rtl_label(REPORT_OF + period_title(days_), QStringLiteral("cardTitle"));
    period_label_->setObjectName(QStringLiteral("period_label"));
    period_row->addWidget(period_label_);
    period_row->addStretch();
    root->addLayout(period_row);

    error_banner_ = label(QString(), QStringLiteral("danger"), nullptr, true);
    error_banner_->setObjectName(QStringLiteral("error_banner"));
    error_banner_->setProperty("banner", QStringLiteral("error"));
    error_banner_->setAlignment(application_side(Qt::AlignLeading) | Qt::AlignTop);
    error_banner_->hide();
    root->addWidget(error_banner_);
    root->addSpacing(12);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dashboard_scroll"));
    set_accessible_role(scroll, AccessibleRole::Page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    new FocusRingOverlay(scroll, scroll, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 5, 8);
    column->setSpacing(16);

    // The first card leads, where a Persian reader starts.
    auto* kpis = row_layout(12);
    // Addresses of the member pointers, in the order of KPIS: the loop stores each new card in the
    // member with its index. The sample's `kpis` are read with the same index, so all three have
    // to keep one order, and the sample needs an entry for each card.
    KpiCard** members[] = {&open_kpi_, &unread_kpi_, &assigned_kpi_, &resolved_kpi_};
    for (size_t i = 0; i < std::size(KPIS); ++i) {
        const KpiStart& start = KPIS[i];
        DisplayValue value = DASH;
        QString trend;
        if (sample_) {
            value = sample_->kpis[i].value;
            trend = sample_->kpis[i].trend;
        } else if (members[i] == &unread_kpi_) {
            // The session may hold a total before the first reply comes; the badge section
            // replaces it later.
            value = state_.total_unread();
        }
        auto* card = new KpiCard(utf8(start.title), value, trend, start.positive);
        card->setObjectName(QString::fromLatin1(start.name));
        *members[i] = card;
        kpis->addWidget(card, 1);
    }
    column->addLayout(kpis);
    column->addWidget(build_messages_card());
    column->addWidget(build_analytics_row());
    column->addWidget(build_performance_card());
    column->addStretch();

    // Handed over once its layout is in place; the scroll area owns the content from here on.
    scroll->setWidget(content);
    root->addWidget(scroll, 1);
}

QWidget* DashboardPage::build_header() {
    auto* header = new QWidget;
    header->setFixedHeight(72);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(rtl_label(PAGE_TITLE, QStringLiteral("pageTitle")), 0,
                   application_side(Qt::AlignLeading) | Qt::AlignVCenter);
    row->addStretch();

    period_button_ =
        new ActionButton(embedded(period_title(days_)), std::nullopt, QStringLiteral("secondary"));
    period_button_->setObjectName(QStringLiteral("period_button"));
    period_button_->setMinimumWidth(150);
    period_button_->setToolTip(CHOOSE_PERIOD);
    period_button_->setAccessibleName(CHOOSE_PERIOD);
    connect(period_button_, &QPushButton::clicked, this, &DashboardPage::open_period_menu);
    row->addWidget(period_button_, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    return header;
}

QWidget* DashboardPage::build_messages_card() {
    auto* card = new Card(16, 10);
    // Kept because show_messages later swaps the chart inside this layout.
    messages_layout_ = card->content_layout();
    messages_layout_->addWidget(dashboard_section_header(MESSAGES_TITLE, SEE_ALL));

    auto* legend = row_layout();
    legend->addWidget(new Dot(QString::fromLatin1(PRIMARY), 9));
    legend->addWidget(rtl_label(INBOUND, QStringLiteral("caption")));
    legend->addSpacing(12);
    legend->addWidget(new Dot(QString::fromLatin1(SUCCESS), 9));
    legend->addWidget(rtl_label(OUTBOUND, QStringLiteral("caption")));
    legend->addStretch();
    messages_layout_->addLayout(legend);

    // Until the first report comes (sample figures are there at once).
    messages_chart_ = new GroupedBarChart({}, {}, {}, {INBOUND, OUTBOUND}, LOADING);
    messages_chart_->setObjectName(QStringLiteral("messages_chart"));
    messages_layout_->addWidget(messages_chart_);
    return card;
}

QWidget* DashboardPage::build_analytics_row() {
    auto* row_widget = new QWidget;
    auto* row = row_layout(12);
    row_widget->setLayout(row);

    // A card's figure row: value, trend and the comparison caption from the
    // right. Without a trend there is nothing to compare: both stay hidden.
    const auto figure_row = [](QLabel* value, QLabel* trend) {
        auto* figures = row_layout();
        figures->addWidget(value);
        figures->addWidget(trend);
        QLabel* caption = rtl_label(SINCE_LAST_WEEK, QStringLiteral("caption"));
        figures->addWidget(caption);
        figures->addStretch();
        // Decided once: nothing below writes a trend after the build, so against a server both
        // labels stay hidden.
        trend->setVisible(!trend->text().isEmpty());
        caption->setVisible(!trend->text().isEmpty());
        return figures;
    };

    auto* response = new Card(16, 6);
    response_layout_ = response->content_layout();
    response_layout_->addWidget(rtl_label(RESPONSE_TITLE, QStringLiteral("sectionTitle")));
    response_value_ =
        ltr_label(sample_ ? sample_->response.value : DASH, QStringLiteral("kpiValue"), true);
    response_value_->setObjectName(QStringLiteral("response_value"));
    response_trend_ =
        ltr_label(sample_ ? sample_->response.trend : QString(), QStringLiteral("success"));
    response_trend_->setObjectName(QStringLiteral("response_trend"));
    response_layout_->addLayout(figure_row(response_value_, response_trend_));
    response_chart_ = new LineChart({}, {}, LOADING);
    response_chart_->setObjectName(QStringLiteral("response_chart"));
    response_layout_->addWidget(response_chart_);
    if (sample_) {
        // Replaces both charts, so it has to wait until response_chart_ is in its layout, and it
        // relies on build() having made the messages card before this row.
        show_sample_charts();
    }
    row->addWidget(response, 2);

    auto* resolution = new Card(16, 6);
    resolution_layout_ = resolution->content_layout();
    resolution_layout_->addWidget(rtl_label(RESOLUTION_TITLE, QStringLiteral("sectionTitle")));
    resolution_value_ = ltr_label(sample_ ? QStringLiteral("%1%").arg(sample_->rate) : DASH,
                                  QStringLiteral("kpiValue"));
    resolution_value_->setObjectName(QStringLiteral("resolution_value"));
    resolution_trend_ =
        ltr_label(sample_ ? sample_->rate_trend : QString(), QStringLiteral("success"));
    resolution_trend_->setObjectName(QStringLiteral("resolution_trend"));
    resolution_layout_->addLayout(figure_row(resolution_value_, resolution_trend_));
    // Without a rate the ring starts at 0 while the figure beside it reads "—".
    resolution_chart_ = new DonutChart(sample_ ? sample_->rate : 0);
    resolution_chart_->setObjectName(QStringLiteral("resolution_chart"));
    resolution_layout_->addWidget(resolution_chart_, 0, Qt::AlignCenter);

    auto* legend = row_layout();
    legend->addStretch();
    legend->addWidget(new Dot(QString::fromLatin1(SUCCESS), 9));
    resolved_legend_ = rtl_label(QString(), QStringLiteral("caption"));
    resolved_legend_->setObjectName(QStringLiteral("resolved_legend"));
    legend->addWidget(resolved_legend_);
    legend->addSpacing(6);
    legend->addWidget(new Dot(QString::fromLatin1(CHART_TRACK), 9));
    open_legend_ = rtl_label(QString(), QStringLiteral("caption"));
    open_legend_->setObjectName(QStringLiteral("open_legend"));
    legend->addWidget(open_legend_);
    // Fills both legends, which were created empty; without a rate each shows the dash.
    show_rate_legends(sample_ ? std::optional<int>(sample_->rate) : std::nullopt);
    legend->addStretch();
    resolution_layout_->addLayout(legend);
    row->addWidget(resolution, 1);
    return row_widget;
}

QWidget* DashboardPage::build_performance_card() {
    auto* card = new Card(16, 10);
    card->content_layout()->addWidget(dashboard_section_header(OPERATORS_TITLE, SEE_ALL));

    operator_table_ = new QTableWidget(0, 4);
    operator_table_->setObjectName(QStringLiteral("operator_table"));
    QHeaderView* header = operator_table_->horizontalHeader();
    operator_table_->setHorizontalHeaderLabels(OPERATOR_COLUMNS);
    header->setDefaultAlignment(LEADING);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // After the call for all columns, which would otherwise overwrite this one. The operator
    // column takes the width that the others leave.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Header and rows of fixed heights, so that the table's height rule
    // shows every row without a scroll bar.
    operator_table_->ensurePolished();
    // The frame is taken out of the header's share. With a frame 1 pixel wide the header gets 42,
    // and 42 plus 2 of frame is 44 again, so 44 + 46 per row is the full height of the table. The
    // frame's width can depend on the style, hence the polishing before it is read.
    header->setFixedHeight(TABLE_HEADER_HEIGHT - 2 * operator_table_->frameWidth());
    operator_table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    operator_table_->verticalHeader()->hide();
    operator_table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    operator_table_->verticalHeader()->setDefaultSectionSize(TABLE_ROW_HEIGHT);
    operator_table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    operator_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    operator_table_->setSelectionMode(QAbstractItemView::NoSelection);
    operator_table_->setFocusPolicy(Qt::NoFocus);
    operator_table_->setFixedHeight(TABLE_MIN_HEIGHT);
    card->content_layout()->addWidget(operator_table_);
    if (sample_) {
        add_sample_operator();
    }
    return card;
}

// Fills the table with the sample's one row. The height stays at the minimum, which is enough for
// a single row.
void DashboardPage::add_sample_operator() {
    const reports::OperatorRow& sample = sample_->top_operator;
    // The row has to exist before its items are set, as an item outside the table's row count is
    // not taken.
    operator_table_->setRowCount(1);
    auto* who = new QWidget;
    auto* row = new QHBoxLayout(who);
    row->setContentsMargins(8, 4, 8, 4);
    const QString name = sample.name.value_or(DASH);
    row->addWidget(new Avatar(name, AVATAR_SIZE, sample.online));
    row->addWidget(rtl_label(name, QStringLiteral("cardTitle")));
    row->addStretch();
    operator_table_->setItem(0, 0, named_cell(name));
    operator_table_->setCellWidget(0, 0, who);
    const QFontMetrics metrics(operator_table_->font());
    operator_table_->setItem(
        0, 1, cell(sample.resolved ? QString::number(*sample.resolved) : DASH, metrics));
    operator_table_->setItem(0, 2, cell(sample.response_time.value_or(DASH), metrics));
    QTableWidgetItem* satisfaction = cell(sample.satisfaction.value_or(DASH), metrics, STAR);
    satisfaction->setForeground(QColor(SUCCESS_TEXT));
    operator_table_->setItem(0, 3, satisfaction);
}

// Builds a new menu on each click, so the mark at the current period follows days_ without any
// upkeep.
void DashboardPage::open_period_menu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("period_menu"));
    // Nothing keeps a pointer to the menu; it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Period& period : PERIODS) {
        QAction* action = add_choice(*menu, embedded(utf8(period.title)), period.days == days_);
        // A copy of the number for the lambda, which runs long after this pass of the loop.
        const int days = period.days;
        connect(action, &QAction::triggered, this, [this, days] { set_period(days); });
    }
    // popup returns at once, unlike exec; the choice arrives later through `triggered`.
    menu->popup(period_button_->mapToGlobal(period_button_->rect().bottomLeft()));
}

// Switches the page to another period. A number outside PERIODS and the period already shown are
// both ignored, so choosing the marked entry starts no load.
void DashboardPage::set_period(int days) {
    const QString title = period_title(days);
    if (title.isEmpty() || days == days_) {
        return;
    }
    days_ = days;
    period_button_->setText(embedded(title));
    period_button_->setToolTip(PERIOD_TOOLTIP + title);
    set_label_text(period_label_, REPORT_OF + title);
    // The charts show another period's days: they give way at once.
    if (sample_) {
        show_sample_charts();
        return;
    }
    // 0 stands for no period, as no entry of PERIODS has it. settle_charts therefore takes both
    // charts for unfilled until a report replaces them or the load ends without one.
    show_messages({}, {}, {}, LOADING, 0);
    show_response({}, {}, LOADING, 0);
    if (!isVisible()) {
        // A hidden page loads nothing now; showEvent asks for a refresh when it is next opened,
        // and that one uses the new days_.
        return;
    }
    // A refresh still running asks for the old period: its figures would
    // sit under the new title until the next one, so it gives way.
    if (request_.busy()) {
        start_refresh(true);
    } else {
        refresh();
    }
}

// Called by the timer, by showEvent and after a change of period. A call that cannot run is
// dropped, not queued, since the timer brings another.
void DashboardPage::refresh() {
    // Sample figures stay: they are not what the demo session's inbox would
    // add up to (14 unread against its 7).
    if (sample_ || request_.busy() || !isVisible()) {
        return;
    }
    start_refresh(false);
}

void DashboardPage::start_refresh(bool supersede) {
    // The message of an earlier attempt goes away when a new one starts.
    error_banner_->hide();
    // The fetch runs on another thread, so it gets the client's address and a copy of the period
    // and does not touch the page. The result handler gets the same copy, so the charts are marked
    // with the period that was asked for, whatever days_ says by then.
    MobileApiClient* api = &api_;
    const int days = days_;
    auto fetch = [api, days] { return fetch_sections(*api, days); };
    auto on_result = [this, days](const QJsonObject& result) { apply(result, days); };
    ServerRequest::Options options{.finished = [this] { loading_changed(); }};
    if (supersede) {
        request_.restart(std::move(fetch), std::move(on_result), std::move(options));
    } else {
        request_.start(std::move(fetch), std::move(on_result), std::move(options));
    }
    // Comes after the start, when request_ is already busy, and so switches the bar on; the
    // `finished` callback makes the same call to switch it off.
    loading_changed();
}

void DashboardPage::loading_changed() {
    loading_bar_->set_loading(request_.busy());
    if (!request_.busy()) {
        // Held back while a load runs, or the no-data text would replace the loading text too
        // early.
        settle_charts();
    }
}

// Gives each chart that got nothing for the current period the no-data text. If 30 days are chosen
// and the report brings messages alone, messages_days_ is 30 and response_days_ still 0, so the
// response chart changes. Storing days_ with it keeps the next load from rebuilding the same empty
// chart, and a later report can still fill it.
void DashboardPage::settle_charts() {
    if (messages_days_ != days_) {
        show_messages({}, {}, {}, NO_DATA, days_);
    }
    if (response_days_ != days_) {
        show_response({}, {}, NO_DATA, days_);
    }
}

// Takes a finished text: both callers put server text through safe_plain_text first.
void DashboardPage::show_banner(const QString& shown) {
    error_banner_->setText(shown);
    error_banner_->show();
}

// Spreads one load's result over the page. Each section is judged by itself: one that is missing
// or of the wrong type is passed over and its figures stay. `days` is the period the load asked
// for.
void DashboardPage::apply(const QJsonObject& result, int days) {
    QStringList sections;
    for (auto it = result.begin(); it != result.end(); ++it) {
        sections << it.key() + QLatin1Char(':') + json_kind(it.value());
    }
    diag_items(QStringLiteral("Dashboard"),
               QStringList{QStringLiteral("received sections:")} << sections);
    const QJsonArray errors = result.value(QStringLiteral("errors")).toArray();
    diag("Dashboard", "request errors:", compact(errors));

    const QJsonValue badge = result.value(QStringLiteral("badge"));
    if (badge.isObject()) {
        const QJsonObject counts = badge.toObject();
        if (const auto open = reports::count(counts.value(QStringLiteral("open")))) {
            open_kpi_->set_value(*open);
        }
        if (const auto unread = reports::count(counts.value(QStringLiteral("unread")))) {
            unread_kpi_->set_value(*unread);
            // The count also goes to the shared state, which build() takes its starting value
            // from.
            state_.set_unread(*unread);
        }
    }

    const QJsonValue assigned = result.value(QStringLiteral("assigned"));
    if (assigned.isObject()) {
        if (const auto mine = reports::assigned_count(assigned.toObject())) {
            assigned_kpi_->set_value(*mine);
        }
    }

    const QJsonValue report = result.value(QStringLiteral("reports"));
    if (report.isObject()) {
        const QJsonObject sections_of_report = report.toObject();
        const QJsonValue summary = sections_of_report.value(QStringLiteral("summary"));
        if (summary.isObject()) {
            apply_summary(reports::read_summary(summary.toObject()));
            QStringList keys = summary.toObject().keys();
            keys.sort();
            diag_items(QStringLiteral("Dashboard"),
                       QStringList{QStringLiteral("summary keys:")} << keys);
        }
        const QJsonValue daily = sections_of_report.value(QStringLiteral("daily"));
        if (daily.isArray()) {
            // Non-objects are dropped before reading, so the sample printed below is a real record
            // too.
            const QJsonArray entries = objects_of(daily.toArray());
            apply_daily(reports::read_daily(entries), days);
            if (!entries.isEmpty()) {
                diag("Dashboard", "daily sample:", compact(entries.first()));
            }
        }
        const QJsonValue operators = sections_of_report.value(QStringLiteral("operators"));
        if (operators.isArray()) {
            const QJsonArray rows = objects_of(operators.toArray());
            QList<reports::OperatorRow> shown;
            // The first five in the order received, as nothing is sorted here. The explicit type
            // is needed because size() and OPERATOR_ROWS differ in theirs.
            for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), OPERATOR_ROWS); ++i) {
                shown << reports::read_operator(rows.at(i).toObject());
            }
            apply_operators(shown);
            if (!rows.isEmpty()) {
                diag("Dashboard", "operator sample:", compact(rows.first()));
            }
        }
    }

    if (errors.isEmpty()) {
        error_banner_->hide();
        return;
    }
    // Each failure holds a server's message: isolated, it cannot reorder
    // the client's text around it.
    QStringList texts;
    for (const QJsonValue& error : errors) {
        texts << safe_plain_text(error.toString());
    }
    show_banner(PARTLY_FAILED + texts.join(QStringLiteral(" | ")));
}

// Takes over the values the summary holds; one that is absent leaves its figure as it was.
void DashboardPage::apply_summary(const reports::Summary& summary) {
    if (summary.resolved) {
        resolved_kpi_->set_value(*summary.resolved);
    }
    // An empty text counts as missing, so it does not blank the figure.
    if (summary.response_time && !summary.response_time->isEmpty()) {
        set_label_text(response_value_, *summary.response_time);
    }
    if (summary.rate) {
        set_resolution_rate(*summary.rate);
    }
}

void DashboardPage::set_resolution_rate(int rate) {
    // Keeps both legends within range: 120 becomes 100, and the open share is then 0 rather than
    // -20.
    rate = std::clamp(rate, 0, 100);
    const QString shown = QStringLiteral("%1%").arg(rate);
    set_label_text(resolution_value_, shown);
    show_rate_legends(rate);
    // The alignment is given again because it belongs to the layout's entry, which goes with the
    // old chart.
    resolution_chart_ =
        swap_widget(resolution_layout_, resolution_chart_, new DonutChart(rate), Qt::AlignCenter);
}

void DashboardPage::show_rate_legends(std::optional<int> rate) {
    // The figure is isolated left to right, so "91%" does not read "%91"
    // after a Persian word.
    const auto figure = [](int percent) {
        // U+2066 and U+2069 open and close a left-to-right isolate.
        return QChar(0x2066) + QStringLiteral("%1%").arg(percent) + QChar(0x2069);
    };
    resolved_legend_->setText(RESOLVED_LEGEND + (rate ? figure(*rate) : DASH));
    // The open share is the remainder, so the two add up to 100: a rate of 91 leaves 9.
    open_legend_->setText(OPEN_LEGEND + (rate ? figure(100 - *rate) : DASH));
}

void DashboardPage::apply_daily(const reports::DailySeries& series, int days) {
    // An empty list, or one without a chart's figures, leaves that chart as
    // it was: a later refresh of the same period may bring them again.
    if (series.labels.isEmpty()) {
        return;
    }
    // The two charts are checked apart, as a report may carry figures for one of them alone.
    if (series.messages) {
        show_messages(series.labels, series.inbound, series.outbound, NO_DATA, days);
    }
    if (series.response) {
        show_response(series.labels, series.response_hours, NO_DATA, days);
    }
}

void DashboardPage::show_messages(const QStringList& labels, const QList<double>& inbound,
                                  const QList<double>& outbound, const QString& no_data, int days) {
    // The member has to take the new pointer, since the old chart is deleted soon after. Without
    // an alignment the chart fills the width of the card, unlike the donut, which is centred.
    messages_chart_ =
        swap_widget(messages_layout_, messages_chart_,
                    new GroupedBarChart(labels, inbound, outbound, {INBOUND, OUTBOUND}, no_data),
                    Qt::Alignment());
    messages_days_ = days;
}

void DashboardPage::show_response(const QStringList& labels, const QList<double>& hours,
                                  const QString& no_data, int days) {
    response_chart_ = swap_widget(response_layout_, response_chart_,
                                  new LineChart(labels, hours, no_data), Qt::Alignment());
    // Marks which period the chart now answers for, for settle_charts to compare.
    response_days_ = days;
}

// Cuts labels and values by the same number of days, so they still match. For 30 and 90 days all
// the lists come out empty and both charts show the no-data text.
void DashboardPage::show_sample_charts() {
    const reports::DailySeries& week = sample_->series;
    const QStringList labels = sample_tail(week.labels, days_);
    show_messages(labels, sample_tail(week.inbound, days_), sample_tail(week.outbound, days_),
                  NO_DATA, days_);
    show_response(labels, sample_tail(week.response_hours, days_), NO_DATA, days_);
}

// Rebuilds the table from the given rows. An empty list changes nothing, so the operators shown
// before stay.
void DashboardPage::apply_operators(const QList<reports::OperatorRow>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    // Old items go first; the row count is then set to the new list, which may be shorter.
    operator_table_->clearContents();
    operator_table_->setRowCount(int(rows.size()));
    // With the scroll bars off the height has to fit all rows: five need 44 + 5 * 46 = 274, while
    // one needs 90 and gets the minimum of 108.
    operator_table_->setFixedHeight(
        std::max(TABLE_MIN_HEIGHT, TABLE_HEADER_HEIGHT + TABLE_ROW_HEIGHT * int(rows.size())));
    const QFontMetrics metrics(operator_table_->font());
    for (int i = 0; i < rows.size(); ++i) {
        const reports::OperatorRow& row = rows.at(i);
        const QString name = row.name.value_or(DASH);
        auto* who = new QWidget;
        auto* line = new QHBoxLayout(who);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        std::optional<QString> picture;
        // An empty address is treated like a missing one, so the avatar is made without a picture.
        if (row.avatar && !row.avatar->isEmpty()) {
            picture = row.avatar;
        }
        line->addWidget(new Avatar(name, AVATAR_SIZE, row.online, picture), 0, LEADING);
        // A long name gives way to the other columns, cut with "…".
        QLabel* name_label = elided_label(name, QStringLiteral("cardTitle"));
        align_text(name_label, Qt::AlignLeading);
        line->addWidget(name_label, 1, application_side(Qt::AlignLeading) | Qt::AlignVCenter);
        line->addStretch();
        operator_table_->setItem(i, 0, named_cell(name));
        operator_table_->setCellWidget(i, 0, who);

        operator_table_->setItem(
            i, 1, cell(row.resolved ? QString::number(*row.resolved) : DASH, metrics));
        operator_table_->setItem(i, 2, cell(row.response_time.value_or(DASH), metrics));
        // The star and the green colour belong to a rating; a missing one is a bare dash in the
        // normal colour.
        QTableWidgetItem* satisfaction =
            row.satisfaction ? cell(*row.satisfaction, metrics, STAR) : cell(DASH, metrics);
        if (row.satisfaction) {
            satisfaction->setForeground(QColor(SUCCESS_TEXT));
        }
        operator_table_->setItem(i, 3, satisfaction);
    }
}

void DashboardPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starting the timer begins a full interval; the first load does not wait for it but is asked
    // for below.
    refresh_timer_->start();
    if (!sample_) {
        // Runs from the event loop once the show has been handled. With `this` as its context the
        // call is dropped if the page is destroyed before then.
        QTimer::singleShot(0, this, &DashboardPage::refresh);
    }
}

// Stops further refreshes but not a load already running, whose reply is still applied. A refresh
// queued by showEvent can also arrive after this, and the visibility check in refresh() ends it.
void DashboardPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    refresh_timer_->stop();
}
