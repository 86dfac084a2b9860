#include "app/pages/splash/splash_window.h"

#include "app/api/api_error.h"
#include "app/api/mobile_api_client.h"
#include "app/pages/common/centered_card.h"
#include "app/readers/json_values.h"
#include "app/secure_store/secure_token_store.h"
#include "app/utils/api_address.h"
#include "app/utils/diag.h"
#include "app/utils/text_direction.h"
#include "app/utils/url_origin.h"
#include "app/widgets/common/keyboard_focus.h"
#include "app/widgets/common/label.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString WINDOW_TITLE = QStringLiteral("ورزانو");
const QString CONNECTING = QStringLiteral("در حال اتصال…");
const QString FIRST_STATUS = QStringLiteral("در حال برقراری ارتباط با سرور ...");
const QString LOADING_DEMO = QStringLiteral("در حال بارگذاری محیط آزمایشی…");
const QString CHECKING_SERVER = QStringLiteral("در حال بررسی اتصال به سرور…");
const QString CHECKING_SESSION =
    QStringLiteral("در حال بررسی نشست ذخیره‌شده…");
const QString INVALID_PING = QStringLiteral("پاسخ بررسی اتصال سرور نامعتبر است.");
const QString SERVER_UNREACHABLE = QStringLiteral("ارتباط با سرور برقرار نشد.");
const QString ADDRESS_CAPTION = QStringLiteral("نشانی: ");
const QString INVALID_SESSION =
    QStringLiteral("پاسخ نشست ذخیره‌شده نامعتبر است.");
const QString SESSION_EXPIRED = QStringLiteral(
    "نشست ذخیره‌شده منقضی شده است. لطفاً دوباره وارد "
    "شوید.");
const QString SESSION_CHECK_FAILED =
    QStringLiteral("بررسی نشست ذخیره‌شده انجام نشد.");
const QString RETRY = QStringLiteral("تلاش مجدد");
const QString RETRYING = QStringLiteral("در حال تلاش…");
const QString RETRYING_STATUS = QStringLiteral("در حال تلاش مجدد برای اتصال…");

constexpr int FIRST_CHECK_DELAY_MS = 80;
constexpr int RETRY_DELAY_MS = 150;
constexpr int LOGO_SIZE = 96;

// A box of fixed height: what it holds may be hidden without the rows
// below it moving.
QWidget* fixed_slot(int height, QBoxLayout* layout, const QMargins& margins = {}) {
    auto* slot = new QWidget;
    slot->setFixedHeight(height);
    slot->setLayout(layout);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return slot;
}

} // namespace

SplashWindow::SplashWindow(MobileApiClient& api, SecureTokenStore& token_store, QWidget* parent,
                           const AppConfig& config)
    : QMainWindow(parent)
    , api_(api)
    , token_store_(token_store)
    , demo_mode_(config.demo_mode)
    , api_base_url_(config.api_base_url)
    // The check asks for no session: a refusal means the server is not usable.
    , ping_(this,
            FailureRoute{QStringLiteral("Splash"), [this](const QString&) { server_unreachable(); },
                         [this](const QString&) { server_unreachable(); },
                         QStringLiteral("Connection failed:"), true})
    , session_(this,
               FailureRoute{QStringLiteral("Splash"), [this](const QString&) { session_expired(); },
                            [this](const QString&) { session_check_failed(); },
                            QStringLiteral("Session check failed:")}) {
    build();
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::build() {
    setWindowTitle(WINDOW_TITLE);
    const QString icon_file = asset_path(QStringLiteral("kestrova.ico"));
    if (QFileInfo::exists(icon_file)) {
        setWindowIcon(QIcon(icon_file));
    }
    resize(800, 560);
    setMinimumSize(700, 500);

    QFrame* card = install_centered_card(*this);
    card->setFixedSize(500, 454);

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(42, 42, 42, 38);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop);

    logo_ = new QLabel(card);
    logo_->setObjectName(QStringLiteral("splashLogo"));
    logo_->setFixedSize(LOGO_SIZE, LOGO_SIZE);
    logo_->setAlignment(Qt::AlignCenter);
    const QString logo_file = asset_path(QStringLiteral("kestrova.png"));
    const QPixmap picture(logo_file);
    if (picture.isNull()) {
        print_line(QStringLiteral("Splash logo could not be loaded: ") + logo_file);
    } else {
        logo_->setPixmap(
            picture.scaled(LOGO_SIZE, LOGO_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    auto* logo_row = new QHBoxLayout;
    logo_row->addStretch();
    logo_row->addWidget(logo_);
    logo_row->addStretch();
    column->addLayout(logo_row);

    QLabel* title = label(WINDOW_TITLE, QStringLiteral("loginTitle"), card);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto* feedback = new QWidget(card);
    feedback->setFixedHeight(184);
    auto* feedback_layout = new QVBoxLayout(feedback);
    feedback_layout->setContentsMargins(0, 0, 0, 0);
    feedback_layout->setSpacing(8);
    column->addWidget(feedback);

    auto* connection_box = new QVBoxLayout;
    QWidget* connection_slot = fixed_slot(22, connection_box);
    connection_label_ = label(CONNECTING, QStringLiteral("muted"));
    connection_label_->setObjectName(QStringLiteral("connectionLabel"));
    connection_label_->setAlignment(Qt::AlignCenter);
    connection_box->addWidget(connection_label_);
    feedback_layout->addWidget(connection_slot);

    status_label_ = label(FIRST_STATUS, QStringLiteral("muted"), feedback, true);
    status_label_->setObjectName(QStringLiteral("statusLabel"));
    status_label_->setFixedHeight(42);
    status_label_->setAlignment(Qt::AlignCenter);
    feedback_layout->addWidget(status_label_);

    // Under a failure: the address asked and what kept it from an answer.
    failure_detail_ = label(QString(), QStringLiteral("caption"), feedback, true);
    failure_detail_->setObjectName(QStringLiteral("failureDetail"));
    failure_detail_->setFixedHeight(36);
    failure_detail_->setAlignment(Qt::AlignCenter);
    failure_detail_->setTextFormat(Qt::PlainText);
    feedback_layout->addWidget(failure_detail_);

    auto* progress_box = new QVBoxLayout;
    QWidget* progress_slot = fixed_slot(7, progress_box, QMargins(0, 1, 0, 1));
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("checkProgress"));
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(5);
    progress_box->addWidget(progress_);
    feedback_layout->addWidget(progress_slot);

    auto* retry_box = new QHBoxLayout;
    QWidget* retry_slot = fixed_slot(42, retry_box);
    retry_ = new QPushButton(RETRY);
    retry_->setObjectName(QStringLiteral("retryButton"));
    retry_->setFixedHeight(38);
    retry_->setProperty("variant", QStringLiteral("secondary"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->hide();
    retry_box->addWidget(retry_);
    feedback_layout->addWidget(retry_slot);
    connect(retry_, &QPushButton::clicked, this, &SplashWindow::on_retry);
}

void SplashWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window appears, so without this flag hiding and showing
    // it again would start the checks anew.
    if (started_) {
        return;
    }
    started_ = true;
    // The delay lets the event loop paint the window before the checks begin. With `this` as
    // context the timer does not fire once the window is destroyed.
    QTimer::singleShot(FIRST_CHECK_DELAY_MS, this, &SplashWindow::start);
}

void SplashWindow::start() {
    if (checking_) {
        return;
    }
    checking_ = true;
    retry_->hide();
    failure_detail_->clear();
    progress_->show();
    connection_label_->setText(CONNECTING);
    connection_label_->show();

    show_step(CHECKING_SERVER);
    MobileApiClient* api = &api_;
    // The failure is kept beside the reply, so the splash can say why
    // before the failure takes the route every request takes.
    ping_.start(
        [api] {
            PingOutcome outcome;
            try {
                outcome.reply = api->ping();
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            return outcome;
        },
        [this](const PingOutcome& outcome) {
            if (outcome.failure) {
                ping_failed(outcome.failure);
                return;
            }
            on_ping(outcome.reply);
        });
}

void SplashWindow::ping_failed(std::exception_ptr failure) {
    const std::optional<ApiError> error = api_error_of(failure);
    QString reason = error && !error->reason().isEmpty() ? error->reason() : error_text(failure);
    if (reason == SERVER_UNREACHABLE) {
        reason.clear();
    }
    const QString base = api_base_url_.trimmed();
    const QString address = printable_address(api_address(base, {}), base);
    QStringList lines;
    if (!address.isEmpty()) {
        lines << display_text(ADDRESS_CAPTION + address);
    }
    if (!reason.isEmpty()) {
        lines << safe_plain_text(reason);
    }
    route_failure(ping_.route(), failure);
    const QString detail = lines.join(QLatin1Char('\n'));
    failure_detail_->setText(detail);
    failure_detail_->setLayoutDirection(text_direction(detail));
}

void SplashWindow::on_ping(const QJsonObject& reply) {
    // Only the JSON value true: a proxy's page or a half-broken server that
    // says "true" as text must not count as reachable.
    if (!is_json_true(reply.value(QStringLiteral("ok")))) {
        ping_failed(std::make_exception_ptr(ApiError(INVALID_PING)));
        return;
    }
    show_step(CHECKING_SESSION);

    // The credential store may wait on its service: read it on the pool,
    // then ask the server about what it holds.
    MobileApiClient* api = &api_;
    SecureTokenStore* store = &token_store_;
    session_.start(
        [api, store] {
            SavedSession saved;
            try {
                saved.token = store->load();
            } catch (const SecureStoreError& e) {
                saved.store_error = QString::fromUtf8(e.what());
                return saved;
            }
            if (saved.token) {
                api->set_token(*saved.token);
                saved.reply = api->me();
            }
            return saved;
        },
        [this](const SavedSession& saved) { on_saved_session(saved); });
}

void SplashWindow::show_step(const QString& text) {
    // A demo run checks its own sample session, and says so throughout.
    status_label_->setText(demo_mode_ ? LOADING_DEMO : text);
}

void SplashWindow::server_unreachable() {
    checking_ = false;
    stop_busy();
    status_label_->setText(SERVER_UNREACHABLE);
    show_retry();
}

void SplashWindow::on_saved_session(const SavedSession& saved) {
    if (saved.store_error) {
        send_login_required(*saved.store_error);
        return;
    }
    if (!saved.token) {
        send_login_required(QString());
        return;
    }
    checking_ = false;
    if (is_json_true(saved.reply.value(QStringLiteral("ok")))) {
        stop_busy();
        Q_EMIT authenticated(saved.reply, *saved.token);
        return;
    }
    // The server answered but not with a session; the token may still be
    // good, so it stays stored for the next start.
    api_.set_token(std::nullopt);
    stop_busy();
    Q_EMIT login_required(INVALID_SESSION);
}

void SplashWindow::session_expired() {
    checking_ = false;
    try {
        token_store_.clear();
    } catch (const SecureStoreError&) {
        // The next start asks the server again and lands here again.
    }
    api_.set_token(std::nullopt);
    stop_busy();
    Q_EMIT login_required(SESSION_EXPIRED);
}

void SplashWindow::session_check_failed() {
    // Time-outs and server faults say nothing about the token: keep it.
    checking_ = false;
    stop_busy();
    status_label_->setText(SESSION_CHECK_FAILED);
    show_retry();
}

void SplashWindow::on_retry() {
    // A second click inside the delay would otherwise start a second check
    // once the first one has ended.
    if (checking_ || retry_scheduled_) {
        return;
    }
    retry_scheduled_ = true;
    set_held(retry_, true);
    retry_->setText(RETRYING);
    status_label_->setText(RETRYING_STATUS);
    failure_detail_->clear();
    progress_->setRange(0, 0);
    progress_->show();
    connection_label_->setText(CONNECTING);
    connection_label_->show();
    // Paint the new state before the check starts, so it is seen at once.
    retry_->repaint();
    connection_label_->repaint();
    status_label_->repaint();
    progress_->repaint();
    QTimer::singleShot(RETRY_DELAY_MS, this, [this] {
        retry_scheduled_ = false;
        start();
    });
}

// The status label stays visible to carry the result, and the fixed slots keep the hidden widgets'
// space.
void SplashWindow::stop_busy() {
    progress_->hide();
    connection_label_->hide();
}

void SplashWindow::show_retry() {
    retry_->setText(RETRY);
    set_held(retry_, false);
    retry_->show();
    // The hidden button took the focus with it; the next key goes to Retry.
    const QWidget* focused = focusWidget();
    if (focused == nullptr || !focused->isVisible()) {
        retry_->setFocus(Qt::OtherFocusReason);
    }
}

// Ends runs that stop before the session is requested. The client may still hold a token from an
// earlier attempt that ended in a retry, so it is removed here as well.
void SplashWindow::send_login_required(const QString& message) {
    checking_ = false;
    api_.set_token(std::nullopt);
    stop_busy();
    Q_EMIT login_required(message);
}
