#include "app/main_window/main_window.h"

#include "app/api/api_error.h"
#include "app/api/mobile_api_client.h"
#include "app/notifications/desktop_notifier.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/contacts/contacts_page.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/pages/customer_profile/customer_profile_page.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/pages/settings/settings_page.h"
#include "app/pages/ticket/ticket_page.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"
#include "app/utils/diag.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "app/workers.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {

const QString CONVERSATIONS = QStringLiteral("conversations");
const QString CHAT = QStringLiteral("chat");
const QString PROFILE = QStringLiteral("profile");
const QString TICKET = QStringLiteral("ticket");
const QString CONTACTS = QStringLiteral("contacts");
const QString DASHBOARD = QStringLiteral("dashboard");
const QString SETTINGS = QStringLiteral("settings");

int clamp_to_int(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

MainWindow::MainWindow(MobileApiClient& api, AppState& state, DesktopNotifier* notifier,
                       bool sync_enabled, const AppConfig& config, QWidget* parent)
    : QMainWindow(parent)
    , api_(api)
    , state_(state)
    , notifier_(notifier)
    , config_(config)
    , sync_enabled_(sync_enabled)
    , previous_unread_(state.total_unread()) {
    setWindowTitle(QStringLiteral("Varzano"));
    const QString icon = asset_path(QStringLiteral("kestrova.ico"));
    if (QFileInfo::exists(icon)) {
        setWindowIcon(QIcon(icon));
    }
    resize(1600, 1000);
    setMinimumSize(1180, 760);

    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("appRoot"));
    // The navigation column stays at the right edge whatever the application's direction.
    root->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(root);
    row->setDirection(QBoxLayout::LeftToRight);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    stack_ = new QStackedWidget(root);
    sidebar_ = new NavigationSidebar(root, config_.demo_mode);
    sidebar_->set_connected(true);
    row->addWidget(stack_, 1);
    row->addWidget(sidebar_, 0);
    setCentralWidget(root);

    conversations_page_ = new ConversationsPage(api_, state_);
    chat_page_ = new ChatPage(api_, state_);
    profile_page_ = new CustomerProfilePage(config_);
    ticket_page_ = new TicketPage(api_);
    contacts_page_ = new ContactsPage(api_);
    dashboard_page_ = new DashboardPage(api_, state_);
    settings_page_ = new SettingsPage(api_, state_);
    add_page(CONVERSATIONS, conversations_page_);
    add_page(CHAT, chat_page_);
    add_page(PROFILE, profile_page_);
    add_page(TICKET, ticket_page_);
    add_page(CONTACTS, contacts_page_);
    add_page(DASHBOARD, dashboard_page_);
    add_page(SETTINGS, settings_page_);

    wire_pages();

    badge_timer_ = new QTimer(this);
    badge_timer_->setInterval(sync_enabled_ ? BADGE_RECONCILE_MS : config_.badge_poll_ms);
    connect(badge_timer_, &QTimer::timeout, this, [this] { poll_badge(false); });
    badge_timer_->start();

    refresh_sidebar_account();
    show_page(CONVERSATIONS);

    if (!config_.demo_mode) {
        QTimer::singleShot(config_.first_reconcile_delay_ms, this, [this] { poll_badge(true); });
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::add_page(const QString& name, QWidget* page) {
    pages_.insert(name, page);
    page_order_ << name;
    stack_->addWidget(page);
}

QStringList MainWindow::page_names() const {
    return page_order_;
}

void MainWindow::wire_pages() {
    connect(sidebar_, &NavigationSidebar::navigate, this, &MainWindow::show_page);
    connect(sidebar_, &NavigationSidebar::sign_out, this, &MainWindow::logout_requested);
    connect(sidebar_, &NavigationSidebar::status_requested, this, &MainWindow::change_status);

    // Every new total, from a reconciliation or from a page that read one
    // (the dashboard), reaches the badge and the tray the same way.
    connect(&state_, &AppState::unread_changed, this, &MainWindow::unread_changed);
    connect(&state_, &AppState::status_changed, this,
            [this](const QString& status) { sidebar_->set_status(status); });
    connect(&state_, &AppState::session_changed, this, [this] {
        // A new session's total is where growth is counted from, not growth.
        previous_unread_ = state_.total_unread();
        refresh_sidebar_account();
    });

    connect(conversations_page_, &ConversationsPage::open_conversation, this,
            &MainWindow::open_conversation);
    connect(conversations_page_, &ConversationsPage::auth_failed, this,
            &MainWindow::session_expired);
    connect(conversations_page_, &ConversationsPage::notification_clicked, this,
            &MainWindow::show_unread_box);

    connect(chat_page_, &ChatPage::back_requested, this, [this] { show_page(CONVERSATIONS); });
    connect(chat_page_, &ChatPage::profile_requested, this, &MainWindow::open_profile);
    connect(chat_page_, &ChatPage::ticket_requested, this, &MainWindow::open_ticket);
    connect(chat_page_, &ChatPage::auth_failed, this, &MainWindow::session_expired);

    connect(profile_page_, &CustomerProfilePage::back_requested, this, [this] { show_page(CHAT); });
    connect(profile_page_, &CustomerProfilePage::message_requested, this,
            [this] { show_page(CHAT); });

    connect(ticket_page_, &TicketPage::back_requested, this, [this] { show_page(CHAT); });
    connect(ticket_page_, &TicketPage::auth_failed, this, &MainWindow::session_expired);
    connect(ticket_page_, &TicketPage::conversation_changed, this,
            [this](qint64 id, const QJsonObject& changes) {
                if (id != 0 && chat_page_->conversation_id() == id) {
                    chat_page_->update_conversation(changes);
                }
            });

    connect(contacts_page_, &ContactsPage::auth_failed, this, &MainWindow::session_expired);
    connect(settings_page_, &SettingsPage::auth_failed, this, &MainWindow::session_expired);
    connect(dashboard_page_, &DashboardPage::auth_failed, this, &MainWindow::session_expired);
}

void MainWindow::show_page(const QString& name) {
    QWidget* target = pages_.value(name);
    if (!target) {
        return;
    }
    stack_->setCurrentWidget(target);
    const bool under_conversations = name == CHAT || name == TICKET || name == PROFILE;
    sidebar_->set_selected(under_conversations ? CONVERSATIONS : name);
}

QString MainWindow::current_page_name() const {
    for (auto it = pages_.cbegin(); it != pages_.cend(); ++it) {
        if (it.value() == stack_->currentWidget()) {
            return it.key();
        }
    }
    return QString();
}

void MainWindow::refresh_sidebar_account() {
    const User& user = state_.user();
    sidebar_->set_user(
        user.name.isEmpty() ? QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME) : user.name,
        state_.workspace().role.isEmpty() ? QStringLiteral("Senior Support Agent")
                                          : state_.workspace().role,
        user.status.isEmpty() ? QStringLiteral("online") : user.status, user.avatar_url());
    sidebar_->set_unread(state_.total_unread());
}

void MainWindow::open_conversation(const QJsonObject& conversation) {
    chat_page_->open_conversation(conversation);
    ticket_page_->set_conversation(conversation);
    show_page(CHAT);
}

void MainWindow::open_profile(const QJsonObject& visitor) {
    profile_page_->set_visitor(visitor);
    show_page(PROFILE);
}

void MainWindow::open_ticket(const QJsonObject& conversation) {
    ticket_page_->set_conversation(conversation);
    show_page(TICKET);
}

void MainWindow::show_unread_box() {
    const int total = state_.total_unread();
    const QString text =
        total == 0 ? QStringLiteral("پیام خوانده‌نشده‌ای ندارید.")
                   : QString::number(total) +
                         QStringLiteral(" پیام خوانده‌نشده دارید.");
    show_message_box(this, QMessageBox::Information, QStringLiteral("اعلان‌ها"), text);
}

void MainWindow::set_connection_status(bool connected) {
    sidebar_->set_connected(connected);
}

void MainWindow::set_sync_enabled(bool enabled) {
    sync_enabled_ = enabled;
    badge_timer_->setInterval(enabled ? BADGE_RECONCILE_MS : config_.badge_poll_ms);
    if (!enabled) {
        QTimer::singleShot(0, this, [this] { poll_badge(true); });
    }
}

void MainWindow::handle_sync_messages(const QJsonArray& messages) {
    sidebar_->set_connected(true);
    for (const QJsonValue& item : messages) {
        if (item.isObject()) {
            pending_sync_messages_ << item.toObject();
        }
    }
    sync_refresh_pending_ = true;
    poll_badge(true);
}

void MainWindow::refresh_after_restore() {
    poll_badge(true);
    refresh_visible_after_sync();
}

void MainWindow::poll_badge(bool force) {
    if (config_.demo_mode) {
        return;
    }
    // Minimised still counts as visible here; only a window not shown at all skips ticks.
    if (!force && !sync_enabled_ && !isVisible()) {
        return;
    }
    if (badge_loading_) {
        if (force) {
            badge_refresh_pending_ = true;
        }
        return;
    }
    badge_loading_ = true;
    MobileApiClient* api = &api_;
    run_in_thread(
        this, [api] { return api->badge(); },
        [this](const QJsonObject& reply) { badge_result(reply); },
        [this](std::exception_ptr error) { badge_error(error); }, [this] { badge_finished(); });
}

void MainWindow::badge_result(const QJsonObject& reply) {
    const QJsonValue ok = reply.value(QStringLiteral("ok"));
    if (is_json_false(ok) || !reply.contains(QStringLiteral("unread"))) {
        sidebar_->set_connected(false);
        return;
    }
    sidebar_->set_connected(true);
    qint64 value = 0;
    try {
        value = strict_int(reply.value(QStringLiteral("unread")));
    } catch (const ReplyValueError&) {
        return;
    }
    state_.set_unread(clamp_to_int(value));
}

void MainWindow::unread_changed(int unread) {
    sidebar_->set_unread(unread);
    const int added = std::max(0, unread - previous_unread_);
    previous_unread_ = unread;
    if (added > 0 && notifier_) {
        notifier_->new_messages(added, unread);
    }
}

void MainWindow::badge_error(std::exception_ptr error) {
    sidebar_->set_connected(false);
    diag("MainWindow", "API reconciliation failed:", error_type_name(error), error_text(error));
    const std::optional<ApiError> api_error = api_error_of(error);
    if (api_error && api_error->is_auth_error()) {
        Q_EMIT session_expired(api_error->message());
    }
}

void MainWindow::badge_finished() {
    badge_loading_ = false;
    if (badge_refresh_pending_) {
        // Forced calls that met a running request fold into this one follow-up;
        // a pending page refresh waits for it.
        badge_refresh_pending_ = false;
        QTimer::singleShot(0, this, [this] { poll_badge(false); });
        return;
    }
    if (sync_refresh_pending_) {
        sync_refresh_pending_ = false;
        refresh_visible_after_sync();
    }
}

void MainWindow::refresh_visible_after_sync() {
    const QList<QJsonObject> messages = std::exchange(pending_sync_messages_, {});
    if (!isVisible() || isMinimized()) {
        return;
    }
    QWidget* current = stack_->currentWidget();
    if (current == conversations_page_) {
        conversations_page_->refresh();
    } else if (current == chat_page_) {
        QSet<qint64> ids;
        for (const QJsonObject& message : messages) {
            const qint64 id = safe_int(message.value(QStringLiteral("conversation_id")));
            if (id != 0) {
                ids.insert(id);
            }
        }
        if (ids.isEmpty() || ids.contains(chat_page_->conversation_id())) {
            chat_page_->poll();
        }
    }
}

void MainWindow::change_status(const QString& status) {
    if (config_.demo_mode) {
        state_.set_status(status);
        return;
    }
    MobileApiClient* api = &api_;
    run_in_thread(
        this, [api, status] { return api->set_status(status); },
        [this, status](const QJsonObject& reply) {
            state_.set_status(text_or(reply.value(QStringLiteral("status")), status));
        },
        [this](std::exception_ptr error) {
            const std::optional<ApiError> api_error = api_error_of(error);
            if (api_error && api_error->is_auth_error()) {
                Q_EMIT session_expired(api_error->message());
                return;
            }
            show_message_box(this, QMessageBox::Warning, QStringLiteral("وضعیت"),
                             error_text(error));
        });
}
