/*
 * Builds the main window, a navigation column beside a stack of pages, and owns the objects that
 * outlast a change of page: operator status, open conversation, notification settings and unread
 * count. Pages are made on first use: show_page asks ensure_page, which calls build_page and
 * places the result in the stack. A conversation chosen in the inbox, the quick switcher, by
 * shortcut or from a notification goes through open_conversation into the shared conversation_,
 * and then the chat page shows it. The constructor makes the shared objects before it shows the
 * first page, because building and showing pages uses them.
 */
#include "app/main_window/main_window.h"

#include "app/api/mobile_api_client.h"
#include "app/conversation/open_conversation.h"
#include "app/main_window/quick_switcher.h"
#include "app/main_window/shortcut_list_dialog.h"
#include "app/models/conversation_list_model.h"
#include "app/notifications/desktop_unread_count.h"
#include "app/notifications/new_message_alerts.h"
#include "app/notifications/notification_settings.h"
#include "app/notifications/notification_sound.h"
#include "app/notifications/unread_reconciler.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/common/keyboard_shortcuts.h"
#include "app/pages/contacts/contacts_page.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/pages/customer_profile/customer_profile_page.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/pages/settings/settings_page.h"
#include "app/pages/ticket/ticket_page.h"
#include "app/readers/json_values.h"
#include "app/spelling/personal_words.h"
#include "app/state/app_state.h"
#include "app/state/calendar_setting.h"
#include "app/state/operator_status.h"
#include "app/utils/layout_keys.h"
#include "app/utils/plain_text.h"
#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/keyboard_focus.h"
#include "app/widgets/common/page_header.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/navigation_sidebar.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QSet>
#include <QStackedWidget>

namespace {

// These names are the keys of pages_ and are also compared with what the sidebar sends and lists
// as destinations. A destination spelled differently would find no page, and show_page would do
// nothing.
const QString CONVERSATIONS = QStringLiteral("conversations");
const QString CHAT = QStringLiteral("chat");
const QString PROFILE = QStringLiteral("profile");
const QString TICKET = QStringLiteral("ticket");
const QString CONTACTS = QStringLiteral("contacts");
const QString DASHBOARD = QStringLiteral("dashboard");
const QString SETTINGS = QStringLiteral("settings");
const QString APP_NAME = QStringLiteral("ورزانو");

// What assistive technology calls each page, and the window while it shows.
QString page_title(const QString& name) {
    static const QHash<QString, QString> titles{
        {CONVERSATIONS, QStringLiteral("گفتگوها")}, {CHAT, QStringLiteral("گفتگو")},
        {PROFILE, QStringLiteral("پروفایل مشتری")}, {TICKET, QStringLiteral("تیکت")},
        {CONTACTS, QStringLiteral("مخاطبین")},      {DASHBOARD, QStringLiteral("داشبورد")},
        {SETTINGS, QStringLiteral("تنظیمات")},
    };
    // A name missing from the table gives an empty title.
    return titles.value(name);
}

const QString STATUS_TITLE = QStringLiteral("وضعیت");
const QString CONVERSATION_TITLE = QStringLiteral("گفتگو");
const QString UNREADABLE_ID = QStringLiteral("این گفتگو باز نشد: شناسهٔ آن خوانا نیست.");
const QString UNREADABLE_ID_SHOWN =
    QStringLiteral("این گفتگو باز نشد: شناسهٔ آن («%1») خوانا نیست.");
// A longer id is cut: the box says what was wrong, not the whole value.
constexpr int SHOWN_ID_LENGTH = 24;

} // namespace

// The window keeps references to the client and the state, so both must outlive it. The order of
// the steps below matters: shared objects first, then the signals between them, and the first page
// last.
MainWindow::MainWindow(MobileApiClient& api, AppState& state, DesktopNotifier* notifier,
                       bool sync_enabled, const AppConfig& config, QWidget* parent)
    : QMainWindow(parent)
    , api_(api)
    , state_(state)
    , config_(config) {
    // The splash and the sign-in window spell the name so too.
    setWindowTitle(APP_NAME);
    const QString icon = asset_path(QStringLiteral("kestrova.ico"));
    // Without the file the window keeps the default icon.
    if (QFileInfo::exists(icon)) {
        setWindowIcon(QIcon(icon));
    }
    resize(1600, 1000);
    setMinimumSize(1180, 760);

    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("appRoot"));
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    stack_ = new QStackedWidget(root);
    stack_->setObjectName(QStringLiteral("pageStack"));
    sidebar_ = new NavigationSidebar(root, config_.demo_mode);
    // Taken as connected until connection_seen or set_connection_status says otherwise.
    sidebar_->set_connected(true);
    // The navigation column leads, the pages follow.
    row->addWidget(sidebar_, 0);
    row->addWidget(stack_, 1);
    setCentralWidget(root);

    // Made before any page, because the settings page is given a reference to it.
    status_ = new OperatorStatus(api_, state_, this);
    // Whichever control asked, a refused change is reported here.
    connect(status_, &OperatorStatus::failed, this, [this](const QString& text) {
        show_message_box(this, QMessageBox::Warning, STATUS_TITLE, text);
    });
    connect(status_, &OperatorStatus::auth_failed, this, &MainWindow::session_expired);

    // Made after the pages' root, so the pages that show it go first.
    conversation_ = new OpenConversation(api_, this);
    // Drafts belong to the signed-in workspace and operator, who is also "me" of the
    // assign menu.
    auto follow_session = [this] {
        // The drafts' scope and the operator are set together, so after a change of session
        // neither is left from the one before.
        conversation_->drafts().set_scope(state_.scope_key());
        conversation_->set_operator(state_.user().id, state_.user().name);
    };
    connect(&state_, &AppState::session_changed, conversation_, follow_session);
    // The signal reports later changes only; a session that is already there has to be applied by
    // hand. The other set-up lambdas here are called once for the same reason.
    follow_session();
    connect(conversation_, &OpenConversation::auth_failed, this, &MainWindow::session_expired);
    // The words the operator added to the dictionary are theirs too.
    auto scope_words = [this] { PersonalWords::instance().set_scope(state_.scope_key()); };
    connect(&state_, &AppState::session_changed, this, scope_words);
    scope_words();

    connect(sidebar_, &NavigationSidebar::navigate, this, &MainWindow::show_page);
    connect(sidebar_, &NavigationSidebar::sign_out, this, &MainWindow::logout_requested);
    connect(sidebar_, &NavigationSidebar::status_requested, status_, &OperatorStatus::set_status);
    connect(&state_, &AppState::unread_changed, sidebar_, &NavigationSidebar::set_unread);
    connect(&state_, &AppState::status_changed, sidebar_, &NavigationSidebar::set_status);
    connect(&state_, &AppState::session_changed, this, &MainWindow::refresh_sidebar_account);

    notification_settings_ = new NotificationSettings(state_, this);
    // The operator's calendar holds for every page from the start.
    new CalendarSetting(state_, this);
    auto show_quiet = [this] {
        sidebar_->set_do_not_disturb(notification_settings_->do_not_disturb());
    };
    connect(notification_settings_, &NotificationSettings::changed, this, show_quiet);
    show_quiet();
    // The alerts ask back through these two callbacks when they need an answer, so they see the
    // window as it is then. The inbox page does not exist yet at this point, hence the null check,
    // which answers with an empty record.
    auto* alerts =
        new NewMessageAlerts(*notification_settings_, notifier, new NotificationSound(this),
                             {.conversation_on_screen = [this] { return conversation_on_screen(); },
                              .inbox_row =
                                  [this](qint64 id) {
                                      return conversations_page_ != nullptr
                                                 ? conversations_page_->rows().record_of(id)
                                                 : QJsonObject();
                                  }},
                             this);
    connect(alerts, &NewMessageAlerts::open_requested, this, &MainWindow::open_from_balloon);
    new DesktopUnreadCount(state_, *this, this);

    // Takes the alerts made above, so it has to come after them. Visibility is passed as a
    // function, since the window is not shown yet while its constructor runs.
    unread_ = new UnreadReconciler(
        api_, state_, alerts, sync_enabled, config_, [this] { return isVisible(); }, this);
    connect(unread_, &UnreadReconciler::connection_seen, sidebar_,
            &NavigationSidebar::set_connected);
    connect(unread_, &UnreadReconciler::session_expired, this, &MainWindow::session_expired);
    connect(unread_, &UnreadReconciler::refresh_due, this, &MainWindow::refresh_after_sync);

    // Fills the sidebar with the account and the unread total of the moment; the signals connected
    // above bring only changes.
    refresh_sidebar_account();
    bind_shortcuts();
    // Comes last: this builds the inbox page, which needs conversation_ for its drafts, and
    // show_page reads the open conversation's record.
    show_page(CONVERSATIONS);
}

MainWindow::~MainWindow() = default;

// The navigation's order, which ensure_page uses to place pages in the stack. A new page needs an
// entry here, a branch in build_page and a title in page_title; if it were left out here, it would
// go behind the pages built so far.
QStringList MainWindow::page_names() {
    return {CONVERSATIONS, CHAT, PROFILE, TICKET, CONTACTS, DASHBOARD, SETTINGS};
}

// Returns the page, building it on the first call and handing out the same widget afterwards. Null
// means an unknown name, for which nothing is stored.
QWidget* MainWindow::ensure_page(const QString& name) {
    if (QWidget* built = pages_.value(name)) {
        return built;
    }
    QWidget* page = build_page(name);
    if (page == nullptr) {
        return nullptr;
    }
    // The stack keeps the navigation's order among the pages built so far.
    int index = 0;
    // Counts the built pages that come before this one. With the inbox and the dashboard built,
    // the ticket page gets index 1: the inbox counts, chat and profile are not built, and the
    // dashboard comes later.
    for (const QString& other : page_names()) {
        if (other == name) {
            break;
        }
        index += pages_.contains(other) ? 1 : 0;
    }
    pages_.insert(name, page);
    set_accessible_role(page, AccessibleRole::Page);
    page->setAccessibleName(page_title(name));
    // The pages are created without a parent; the stack takes ownership here.
    stack_->insertWidget(index, page);
    // Back leads a page's Tab order, however its header joined the page. Done
    // once the page is in the window: alone, its chain is a circle with no start.
    const PageHeader* header = page->findChild<PageHeader*>();
    if (header != nullptr && header->back_button() != nullptr) {
        lead_tab_order(page, header->back_button());
        shortcuts::set_tooltip_with_keys(
            header->back_button(), header->back_button()->accessibleName(), shortcuts::BACK.keys);
    }
    return page;
}

// Creates the page and connects its signals, but does not put it in the stack. Call it through
// ensure_page only: a second direct call would make another page and redirect the member pointers
// to it.
QWidget* MainWindow::build_page(const QString& name) {
    if (name == CONVERSATIONS) {
        return build_conversations();
    }
    if (name == CHAT) {
        return build_chat();
    }
    if (name == PROFILE) {
        return build_profile();
    }
    if (name == TICKET) {
        return build_ticket();
    }
    if (name == CONTACTS) {
        auto* contacts = new ContactsPage(api_);
        connect(contacts, &ContactsPage::auth_failed, this, &MainWindow::session_expired);
        return contacts;
    }
    if (name == DASHBOARD) {
        auto* dashboard = new DashboardPage(api_, state_);
        connect(dashboard, &DashboardPage::auth_failed, this, &MainWindow::session_expired);
        return dashboard;
    }
    if (name == SETTINGS) {
        return new SettingsPage(state_, *status_, *notification_settings_, config_);
    }
    return nullptr;
}

// Sets conversations_page_, which the quick switcher, the conversation shortcuts, the alerts and
// the refresh after a sync all read.
ConversationsPage* MainWindow::build_conversations() {
    conversations_page_ = new ConversationsPage(api_, state_);
    conversations_page_->show_drafts(conversation_->drafts());
    connect(conversations_page_, &ConversationsPage::open_conversation, this,
            &MainWindow::open_conversation);
    connect(conversations_page_, &ConversationsPage::auth_failed, this,
            &MainWindow::session_expired);
    connect(conversations_page_, &ConversationsPage::notification_clicked, this,
            &MainWindow::show_unread_box);
    return conversations_page_;
}

ChatPage* MainWindow::build_chat() {
    // The page works on the shared conversation_, so opening another conversation needs no new
    // page.
    chat_page_ = new ChatPage(*conversation_);
    connect(chat_page_, &ChatPage::back_requested, this, [this] { show_page(CONVERSATIONS); });
    connect(chat_page_, &ChatPage::profile_requested, this, &MainWindow::open_profile);
    // The ticket page shows the open conversation already.
    connect(chat_page_, &ChatPage::ticket_requested, this, [this] { show_page(TICKET); });
    return chat_page_;
}

CustomerProfilePage* MainWindow::build_profile() {
    profile_page_ = new CustomerProfilePage(config_);
    // Back and "message" both lead to the chat page, which still holds the conversation the
    // profile was opened from.
    connect(profile_page_, &CustomerProfilePage::back_requested, this, [this] { show_page(CHAT); });
    connect(profile_page_, &CustomerProfilePage::message_requested, this,
            [this] { show_page(CHAT); });
    return profile_page_;
}

TicketPage* MainWindow::build_ticket() {
    ticket_page_ = new TicketPage(*conversation_);
    connect(ticket_page_, &TicketPage::back_requested, this, [this] { show_page(CHAT); });
    return ticket_page_;
}

// The one way to change the page: it builds the page if needed, shows it, names it, marks it in
// the sidebar and moves the focus. An unknown name leaves the current page as it is.
void MainWindow::show_page(const QString& name) {
    QWidget* target = ensure_page(name);
    if (!target) {
        return;
    }
    stack_->setCurrentWidget(target);
    // The window's name says the page, a conversation's with its visitor; a
    // change of it is announced.
    QString title = page_title(name);
    const QString visitor =
        plain_text_content(conversation_->record().value(QLatin1String("visitor_name")));
    if (name == CHAT && !visitor.isEmpty()) {
        title += QStringLiteral(" با ") + visitor;
    }
    target->setAccessibleName(title);
    setAccessibleName(title + QStringLiteral(" — ") + APP_NAME);
    // Chat, ticket and profile have no sidebar entry marked for them; the inbox they belong to is
    // marked instead.
    const bool under_conversations = name == CHAT || name == TICKET || name == PROFILE;
    sidebar_->set_selected(under_conversations ? CONVERSATIONS : name);
    focus_page(target);
}

// Moves the keyboard focus into the page. A page with a focus proxy has chosen its own control,
// and setFocus on the page passes the focus there; otherwise the first Tab stop gets it. With
// neither, the focus stays where it was.
void MainWindow::focus_page(QWidget* page) {
    QWidget* first = page->focusProxy() != nullptr ? page : first_tab_stop(page);
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::bind_shortcuts() {
    auto bind = [this](const QKeySequence& keys, auto action) {
        // The window owns the shortcut objects, so they work for as long as it exists.
        connect(new LayoutShortcut(keys, this), &LayoutShortcut::activated, this, action);
    };
    bind(shortcuts::QUICK_SWITCHER.keys, [this] { open_quick_switcher(); });
    bind(shortcuts::PREVIOUS_CONVERSATION.keys, [this] { step_conversation(-1); });
    bind(shortcuts::NEXT_CONVERSATION.keys, [this] { step_conversation(1); });
    bind(shortcuts::SHORTCUT_LIST.keys, [this] { show_shortcut_list(); });
    bind(shortcuts::SHORTCUT_LIST_AGAIN.keys, [this] { show_shortcut_list(); });
    for (int i = 0; i < int(NavigationSidebar::DESTINATIONS.size()); ++i) {
        // The name is copied into the lambda, because this variable is gone by the time the keys
        // are pressed. The index ties the keys to the sidebar's order, so moving a destination
        // also moves its shortcut.
        const QString name =
            QString::fromUtf8(NavigationSidebar::DESTINATIONS.at(size_t(i)).destination);
        bind(shortcuts::page_keys(i), [this, name] { show_page(name); });
    }
}

void MainWindow::open_quick_switcher() {
    // Makes sure conversations_page_ is set before its rows are used below.
    ensure_page(CONVERSATIONS);
    // Made once and then reused, so `chosen` is connected only once.
    if (switcher_ == nullptr) {
        switcher_ = new QuickSwitcher(conversations_page_->rows(), this);
        connect(switcher_, &QuickSwitcher::chosen, this, &MainWindow::open_conversation);
    }
    switcher_->open();
}

// Opens the neighbour of the open conversation in the inbox's order, -1 for the one before and 1
// for the one after. It does not wrap round: with 5 rows, stepping on from row 4 gives 5 and
// nothing happens, and neither does stepping back from row 0.
void MainWindow::step_conversation(int step) {
    ensure_page(CONVERSATIONS);
    const ConversationListModel& rows = conversations_page_->rows();
    const int count = rows.conversation_count();
    if (count == 0) {
        return;
    }
    const QString current = current_page_name();
    const bool open = current == CHAT || current == TICKET || current == PROFILE;
    int at = -1;
    // The search is skipped unless a conversation's page is showing. conversation_ may still hold
    // an earlier one while the inbox or the dashboard is on screen, and that one must not count as
    // the place to step from.
    for (int row = 0; open && row < count; ++row) {
        if (safe_int(rows.record(row).value(QStringLiteral("id"))) == conversation_->id()) {
            at = row;
            break;
        }
    }
    // From the inbox, or a conversation it no longer lists, the first row.
    const int target = at < 0 ? 0 : at + step;
    // Both directions reach row 0 when no place was found, since `at` is -1 then and differs from
    // the target.
    if (target >= 0 && target < count && target != at) {
        open_conversation(rows.record(target));
    }
}

void MainWindow::show_shortcut_list() {
    QStringList titles;
    for (const NavDestination& entry : NavigationSidebar::DESTINATIONS) {
        titles.append(QString::fromUtf8(entry.title));
    }
    // A new dialog each time, which deletes itself on closing; open() returns at once, so the list
    // must live on the heap.
    auto* list = new ShortcutListDialog(shortcuts::all(titles), this);
    list->setAttribute(Qt::WA_DeleteOnClose);
    // The keys come back to the window, to the control they left.
    connect(list, &QDialog::finished, this, [this] { activateWindow(); });
    list->open();
}

// Escape without modifiers goes one level up: ticket and profile to the chat, other pages to the
// inbox. It arrives here only when the focused control has not used the key itself.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const QString current = current_page_name();
    // A conversation's own pages go back to it, as their Back does.
    if (current == TICKET || current == PROFILE) {
        show_page(CHAT);
    } else if (current != CONVERSATIONS) {
        show_page(CONVERSATIONS);
    }
    // In the inbox there is nowhere further to go, but the key still counts as handled.
    event->accept();
}

// Looks the name up by widget; it is empty when the stack shows no page.
QString MainWindow::current_page_name() const {
    return pages_.key(stack_->currentWidget());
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

// The common path for opening a conversation. The chat is shown only after conversation_ has
// accepted the record; if it refuses, a box says so and the page on screen stays.
void MainWindow::open_conversation(const QJsonObject& conversation) {
    if (!conversation_->open(conversation)) {
        const QString id = value_text(conversation.value(QStringLiteral("id"))).trimmed();
        // The id is quoted when there is one, cut to its first 24 characters; an empty or blank id
        // gets the sentence without a quote.
        show_message_box(this, QMessageBox::Warning, CONVERSATION_TITLE,
                         id.isEmpty() ? UNREADABLE_ID
                                      : UNREADABLE_ID_SHOWN.arg(id.left(SHOWN_ID_LENGTH)));
        return;
    }
    show_page(CHAT);
}

void MainWindow::open_profile(const QJsonObject& visitor) {
    // Builds the page first, because profile_page_ is null until then; the visitor is set before
    // the page is shown, so the previous one does not appear.
    ensure_page(PROFILE);
    profile_page_->set_visitor(visitor);
    show_page(PROFILE);
}

void MainWindow::show_unread_box() {
    // Reads the total from the state, the same source the sidebar's number is first filled from,
    // so the box asks nothing of the server.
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

// Brings the page on screen up to date after a sync, and does nothing while the window is hidden
// or minimized. Only the inbox and the chat take part; the other pages are left alone.
void MainWindow::refresh_after_sync(const QList<QJsonObject>& messages) {
    if (!isVisible() || isMinimized()) {
        return;
    }
    // Only the page on screen refreshes; one that was never built has nothing to refresh.
    QWidget* current = stack_->currentWidget();
    // The null check keeps an empty stack from matching a page that was not built, as both
    // pointers would be null.
    if (current != nullptr && current == conversations_page_) {
        conversations_page_->refresh();
    } else if (current != nullptr && current == chat_page_) {
        QSet<qint64> ids;
        for (const QJsonObject& message : messages) {
            const qint64 id = safe_int(message.value(QStringLiteral("conversation_id")));
            // 0 is taken as "no readable id" and must not get into the set, where it would stop
            // the set from being empty.
            if (id != 0) {
                ids.insert(id);
            }
        }
        // With messages for conversations 24 and 31, the chat polls if 24 is open and stays quiet
        // if 40 is. When no message names a conversation it polls anyway, since the open one may
        // be affected.
        if (ids.isEmpty() || ids.contains(conversation_->id())) {
            chat_page_->poll();
        }
    }
}

// The id of the conversation the operator can be looking at, or 0 for none. The window has to be
// active and not minimized, and the chat page current; the ticket and profile pages of the same
// conversation give 0.
qint64 MainWindow::conversation_on_screen() const {
    const bool in_front = isActiveWindow() && !isMinimized();
    if (!in_front || chat_page_ == nullptr || stack_->currentWidget() != chat_page_) {
        return 0;
    }
    return conversation_->id();
}

void MainWindow::open_from_balloon(const QJsonObject& conversation) {
    // Without a record there is no single conversation to open, so the click leads to the inbox.
    if (conversation.isEmpty()) {
        show_page(CONVERSATIONS);
    } else {
        open_conversation(conversation);
    }
    // showNormal() is used only on a minimized window, because it would also undo a maximized one.
    // show() brings back a hidden window and leaves its size alone.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    // Being visible is not enough: the window may lie behind others, so it is raised and then asks
    // for the keyboard.
    raise();
    activateWindow();
}
