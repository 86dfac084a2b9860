/*
 * Runs the inbox page, polling the conversations call while it is shown and filling the tabs, list
 * and banner from the reply. Timer ticks, tab clicks, search and scrolling all lead to refresh(),
 * which loads pages 1 to `pages_wanted_` through load_pages() and hands the merged reply to
 * apply_conversations(). Scrolling near the end raises `pages_wanted_`; `pages_loaded_`,
 * `has_more_` and `more_pending_` keep that growth to one page at a time.
 */
#include "app/pages/conversations/conversations_page.h"

#include "app/api/mobile_api_client.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row.h"
#include "app/pages/conversations/conversation_row_content.h"
#include "app/pages/conversations/conversation_tabs.h"
#include "app/pages/conversations/conversation_texts.h"
#include "app/pages/conversations/notification_button.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"
#include "app/utils/diag.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/picture_loader.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace texts = conversation_texts;

namespace {

constexpr int HEADER_HEIGHT = 72;
constexpr int OPERATOR_AVATAR_SIZE = 40;
// Also the measure of a full page when the reply doesn't say whether more follow. With MAX_PAGES
// at 20, scrolling stops asking at 1000 rows.
constexpr int PAGE_SIZE = 50;
// Past this many pages the list stops growing, which bounds each reload.
constexpr int MAX_PAGES = 20;
// The next page is asked for once the list's end is this close.
constexpr int NEAR_END = 2 * ConversationRow::ROW_HEIGHT;

QString first_record_text(const QJsonArray& rows) {
    if (rows.isEmpty()) {
        return QStringLiteral("EMPTY");
    }
    const QJsonValue first = rows.first();
    if (first.isObject()) {
        return QString::fromUtf8(QJsonDocument(first.toObject()).toJson(QJsonDocument::Compact));
    }
    if (first.isArray()) {
        return QString::fromUtf8(QJsonDocument(first.toArray()).toJson(QJsonDocument::Compact));
    }
    return first.isNull() ? QStringLiteral("null") : value_text(first);
}

// What tells one first conversation from another: its id and update time,
// or the whole entry when it is not a record.
QString first_record_key(const QJsonArray& rows) {
    // An empty list has the key "EMPTY", so an inbox that stays empty is printed once and not at
    // each poll.
    if (rows.isEmpty() || !rows.first().isObject()) {
        return first_record_text(rows);
    }
    const QJsonObject first = rows.first().toObject();
    return value_text(first.value(QStringLiteral("id"))) + QLatin1Char('\n') +
           value_text(first.value(QStringLiteral("updated_at")));
}

// A list that is there but is not a list: the reply is broken.
bool is_broken(const QJsonObject& reply) {
    // A value that truthy() rejects is let through, and toArray() then reads it as an empty list.
    const QJsonValue conversations = reply.value(QStringLiteral("conversations"));
    return truthy(conversations) && !conversations.isArray();
}

bool page_has_more(const QJsonObject& reply, qsizetype rows) {
    // An empty page ends the paging even when the server claims more, or load_pages() would go on
    // asking for nothing.
    if (rows == 0) {
        return false;
    }
    const QJsonValue said = reply.value(QStringLiteral("has_more"));
    // The server's own word wins. Without it 50 rows mean another page may follow, and 49 mean
    // this was the last.
    return said.isUndefined() || said.isNull() ? rows >= PAGE_SIZE : truthy(said);
}

struct InboxLoad {
    // The first page's reply holding the rows of every page.
    QJsonObject reply;
    // The last page read, which can be lower than the number asked for; 0 goes with a broken
    // reply.
    int pages = 0;
    bool more = false;
};

// Pages 1 to `pages`, as one reply; it stops at the last page the server
// has. A row that moved up into a later page between two requests shows
// once. A broken page comes back as it is.
InboxLoad load_pages(MobileApiClient& api, const QString& assigned, const QString& filter,
                     const std::optional<QString>& q, int pages) {
    InboxLoad load;
    QJsonArray rows;
    // Ids from the pages before the current one. The current page's ids are joined in only after
    // its loop, so rows are compared across pages and not within one.
    QSet<QString> earlier;
    for (int page = 1; page <= pages; ++page) {
        QJsonObject reply = api.conversations(QStringLiteral("all"), assigned, filter, std::nullopt,
                                              q, page, PAGE_SIZE);
        if (is_broken(reply)) {
            // Rows gathered from the earlier pages are dropped as well, so the caller never shows
            // half a list.
            return {std::move(reply), 0, false};
        }
        const QJsonArray part = reply.value(QStringLiteral("conversations")).toArray();
        QSet<QString> ids;
        for (const QJsonValue& value : part) {
            const QString id = value_text(value.toObject().value(QStringLiteral("id")));
            // A row without an id can't be matched to an earlier one, so it is kept.
            if (id.isEmpty() || !earlier.contains(id)) {
                rows.append(value);
                ids.insert(id);
            }
        }
        earlier.unite(ids);
        if (page == 1) {
            load.reply = std::move(reply);
        }
        load.pages = page;
        // Page 1's reply was moved into `load` just above, hence the choice. The count is the
        // page's full size before repeats are left out: 50 rows with 3 repeats still make a full
        // page.
        load.more = page_has_more(page == 1 ? load.reply : reply, part.size());
        if (!load.more) {
            break;
        }
    }
    // Overwrites page 1's own list with the merged rows; `counts` and `now` stay those of page 1.
    load.reply.insert(QStringLiteral("conversations"), rows);
    return load;
}

} // namespace

// The order matters in places: build_header() makes `bell_` and `operator_avatar_`, which the
// state connections at the end use, and the list needs its model before the scroll bar is watched.
// A failed load ends in auth_failed or in the banner, by way of the route given to `load_`.
ConversationsPage::ConversationsPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state)
    , config_(api.config())
    , load_(this, FailureRoute{QStringLiteral("Conversations"),
                               [this](const QString& text) { Q_EMIT auth_failed(text); },
                               [this](const QString& text) { show_banner(text); }}) {
    setObjectName(QStringLiteral("conversationsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 10, 24, 20);
    layout->setSpacing(0);

    layout->addWidget(build_header());

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("conversationSearch"));
    search_->setPlaceholderText(texts::SEARCH_PLACEHOLDER);
    search_->setClearButtonEnabled(true);
    apply_text_direction(search_, texts::SEARCH_PLACEHOLDER);
    search_->hide();
    connect(search_, &QLineEdit::textChanged, this, &ConversationsPage::search_edited);
    connect(search_, &QLineEdit::returnPressed, this, &ConversationsPage::refresh);
    layout->addWidget(search_);

    tabs_ = new ConversationTabs(this);
    // The tabs report a click on the selected tab too, so clicking it again reloads the list.
    connect(tabs_, &ConversationTabs::changed, this, [this](const QString& key) {
        current_filter_ = key;
        refresh();
    });
    layout->addWidget(tabs_);

    banner_ = label(QString(), QStringLiteral("danger"), this, true);
    banner_->setObjectName(QStringLiteral("errorBanner"));
    banner_->setProperty("banner", QStringLiteral("error"));
    banner_->hide();
    layout->addWidget(banner_);

    model_ = new ConversationListModel(conversation_row_presenter(config_), this);
    list_ = new ConversationListView(this);
    list_->setAccessibleName(texts::PAGE_TITLE);
    list_->setModel(model_);
    // What the page's keys go to first.
    setFocusProxy(list_);
    connect(list_, &ConversationListView::row_clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() < model_->conversation_count()) {
            Q_EMIT open_conversation(model_->record(index.row()));
        }
    });
    layout->addWidget(list_, 1);
    // Signals that change which rows exist or where they stand set the flag that
    // apply_conversations() reads. A change inside a row isn't among them and so costs no new
    // layout.
    const auto moved = [this] { rows_moved_ = true; };
    connect(model_, &QAbstractItemModel::modelReset, this, moved);
    connect(model_, &QAbstractItemModel::layoutChanged, this, moved);
    connect(model_, &QAbstractItemModel::rowsInserted, this, moved);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, moved);
    QScrollBar* scroll = list_->verticalScrollBar();
    // The range is watched as well as the position: a list too short to scroll never changes its
    // value, but its range can still show that another page is needed.
    connect(scroll, &QScrollBar::valueChanged, this, &ConversationsPage::load_more_near_end);
    connect(scroll, &QScrollBar::rangeChanged, this, &ConversationsPage::load_more_near_end);
    if (PictureLoader* loader = PictureLoader::instance()) {
        // Completes the fetches begun in apply_conversations(): the model hears that a picture has
        // arrived, and the delegate can then find it in the cache.
        connect(loader, &PictureLoader::picture_ready, model_,
                &ConversationListModel::picture_ready);
    }

    timer_ = new QTimer(this);
    timer_->setInterval(config_.conversation_poll_ms);
    connect(timer_, &QTimer::timeout, this, &ConversationsPage::refresh);

    connect(&state_, &AppState::unread_changed, bell_, &NotificationButton::set_count);
    connect(&state_, &AppState::session_changed, this, &ConversationsPage::refresh_operator);
    // Going offline from the sidebar or the settings page must not leave the
    // header saying online.
    connect(&state_, &AppState::status_changed, this, &ConversationsPage::refresh_operator);
}

QWidget* ConversationsPage::build_header() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("conversationsHeader"));
    header->setFixedHeight(HEADER_HEIGHT);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // Made in reading order, which Tab follows: the bell, then the search.
    bell_ = new NotificationButton(QStringLiteral("bell"), texts::BELL_TOOLTIP, header);
    // The bell is connected to later changes only, so it takes the present count here.
    bell_->set_count(state_.total_unread());
    connect(bell_, &NotificationButton::clicked, this, &ConversationsPage::notification_clicked);

    auto* search = new IconButton(QStringLiteral("search"), texts::SEARCH_TOOLTIP, false, header);
    search->setObjectName(QStringLiteral("searchButton"));
    connect(search, &IconButton::clicked, this, &ConversationsPage::toggle_search);

    QLabel* title = label(texts::PAGE_TITLE, QStringLiteral("pageTitle"), header);
    title->setObjectName(QStringLiteral("pageTitle"));

    operator_avatar_ =
        new Avatar(texts::OPERATOR, OPERATOR_AVATAR_SIZE, false, std::nullopt, header, config_);
    operator_avatar_->setObjectName(QStringLiteral("operatorAvatar"));

    // The operator leads, the search closes the row.
    row->addWidget(operator_avatar_);
    row->addWidget(title);
    row->addWidget(bell_);
    row->addStretch();
    row->addWidget(search);
    // Replaces the placeholder name and the offline state the avatar was made with.
    refresh_operator();
    return header;
}

void ConversationsPage::refresh_operator() {
    const User& user = state_.user();
    operator_avatar_->set_name(user.name.isEmpty() ? texts::OPERATOR : user.name);
    // Any status other than exactly "online" shows as offline.
    operator_avatar_->set_online(user.status == QLatin1String("online"));
    operator_avatar_->set_image_url(user.avatar_url());
}

void ConversationsPage::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only while the search field is open; otherwise it goes on to the parent as
    // usual.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !search_->isHidden()) {
        toggle_search();
        list_->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ConversationsPage::toggle_search() {
    // isHidden() asks about the field itself, whereas isVisible() would also be false whenever the
    // page is hidden.
    if (search_->isHidden()) {
        search_->show();
        search_->setFocus(Qt::OtherFocusReason);
    } else {
        search_->hide();
        // Clearing a field that held text fires textChanged, and search_edited() then reloads the
        // unfiltered list. An already empty field sends no signal and causes no reload.
        search_->clear();
    }
}

void ConversationsPage::search_edited(const QString& text) {
    apply_text_direction(search_, text.isEmpty() ? texts::SEARCH_PLACEHOLDER : text);
    // Only emptying the field reloads; typed text waits for Return or the next tick.
    if (text.isEmpty()) {
        refresh();
    }
}

void ConversationsPage::show_banner(const QString& text) {
    // Often the server's own error text.
    banner_->setText(safe_plain_text(text));
    apply_text_direction(banner_, banner_->text());
    banner_->show();
}

void ConversationsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt marks a widget visible before it sends the show event, so the refresh() below passes its
    // visibility check and the list doesn't wait for the first tick.
    timer_->start();
    refresh();
}

void ConversationsPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stops further polls only; a load already running isn't cancelled here.
    timer_->stop();
}

void ConversationsPage::show_drafts(const ConversationDrafts& drafts) {
    model_->set_drafts(&drafts);
}

void ConversationsPage::refresh() {
    // A call made during a load is dropped, not queued. The next tick makes up for it, and
    // load_more_near_end() leaves `more_pending_` set for the same purpose.
    if (load_.busy() || !isVisible()) {
        return;
    }
    const QMap<QString, bool>& permissions = state_.permissions();
    const auto allowed = permissions.constFind(QStringLiteral("conversations"));
    // Only an explicit false refuses; a session without this permission entry may load.
    if (allowed != permissions.cend() && !allowed.value()) {
        show_banner(texts::NO_PERMISSION);
        return;
    }
    const ConversationTabs::Tab& tab = ConversationTabs::tab(current_filter_);
    const QString search = search_->text().trimmed();
    // The request works on copies and the client's address, not on the page, whose tab, search and
    // page count may change while it runs.
    MobileApiClient* api = &api_;
    const QString assigned = tab.assigned;
    const QString filter = tab.filter;
    const std::optional<QString> q =
        search.isEmpty() ? std::nullopt : std::optional<QString>(search);
    const QString query = current_filter_ + QLatin1Char('\n') + search;
    // Another tab or search starts again from page 1. With `has_more_` false, scrolling can't ask
    // for page 2 of the new query until its first reply has been read.
    if (query != paged_query_) {
        paged_query_ = query;
        pages_wanted_ = 1;
        has_more_ = false;
        more_pending_ = false;
        model_->set_loading_more(false);
    }
    // Each refresh reads all the wanted pages again, so a poll after scrolling to page 3 makes up
    // to three requests and keeps those rows.
    const int pages = pages_wanted_;
    load_.start(
        [api, assigned, filter, q, pages] { return load_pages(*api, assigned, filter, q, pages); },
        [this](const InboxLoad& load) {
            // A broken reply leaves the counters alone, so the next refresh asks for the same
            // pages again.
            if (!is_broken(load.reply)) {
                pages_loaded_ = load.pages;
                has_more_ = load.more;
                if (!load.more) {
                    // The server ran out early: if 4 pages were wanted and it ended at 2, later
                    // polls ask for 2. An empty inbox still asks for page 1.
                    pages_wanted_ = std::max(1, load.pages);
                }
            }
            apply_conversations(load.reply);
            // Compared after the rows are applied, because laying them out can move the scroll bar
            // and so raise `pages_wanted_` again; the loading row then stays.
            model_->set_loading_more(pages_wanted_ > pages_loaded_);
        },
        {.finished = [this] {
            // The flag is cleared before refresh(), so one request made while busy leads to one
            // further load.
            if (std::exchange(more_pending_, false)) {
                refresh();
            }
        }});
}

void ConversationsPage::load_more_near_end() {
    // Wanted above loaded means a page is already on its way, and further scrolling adds none
    // until it is there.
    if (!has_more_ || pages_wanted_ > pages_loaded_ || pages_loaded_ >= MAX_PAGES) {
        return;
    }
    QScrollBar* scroll = list_->verticalScrollBar();
    // A list that doesn't fill the view has value and maximum both 0, which counts as near, so
    // pages are added until it can scroll or the server has no more.
    if (scroll->maximum() - scroll->value() > NEAR_END) {
        return;
    }
    // Raised before anything is laid out: the scroll signals that the lines below set off come
    // back into this method and must stop at the first check.
    ++pages_wanted_;
    // A list scrolled to its very end shows the loading row.
    const bool at_end = scroll->value() == scroll->maximum();
    model_->set_loading_more(true);
    if (at_end) {
        // The loading row has to be laid out before maximum() can take it in.
        list_->doItemsLayout();
        scroll->setValue(scroll->maximum());
    }
    if (load_.busy()) {
        // The running load was started with the old page count, so its finished step starts
        // another.
        more_pending_ = true;
    } else {
        refresh();
    }
}

void ConversationsPage::apply_conversations(const QJsonObject& reply) {
    // A list that is missing or empty is an empty inbox; anything else that
    // is not a list is a broken reply, which must not wipe the rows.
    if (is_broken(reply)) {
        show_banner(texts::INVALID_REPLY);
        return;
    }
    const QJsonArray rows = reply.value(QStringLiteral("conversations")).toArray();
    tabs_->set_counts(reply.value(QStringLiteral("counts")));
    // The record carries the visitor's details and each poll brings it
    // again: it is printed when the first conversation is another one or
    // has changed, not at every refresh.
    const QString first_key = first_record_key(rows);
    // Compares id and update time with the last one printed.
    if (first_key != printed_first_) {
        printed_first_ = first_key;
        print_line(QStringLiteral("FIRST CONVERSATION FROM API:"));
        print_line(first_record_text(rows));
    }

    QScrollBar* scroll = list_->verticalScrollBar();
    // The position and the cleared flag must come before apply(), whose model signals set the flag
    // and may move the bar.
    const int scrolled = scroll->value();
    rows_moved_ = false;
    const QStringList pictures = model_->apply(rows, text_or(reply.value(QStringLiteral("now"))));
    if (PictureLoader* loader = PictureLoader::instance()) {
        // Built with the same avatar size as the delegate's cache lookup, so that what is fetched
        // here is what paint() asks for.
        const QSize size = Avatar::picture_size(ConversationRow::AVATAR_SIZE,
                                                list_->viewport()->devicePixelRatioF());
        for (const QString& address : pictures) {
            loader->fetch(address, size, config_);
        }
    }
    list_->set_empty_text(rows.isEmpty() ? texts::EMPTY_LIST : QString());
    // Rows that came, went or moved are laid out now rather than later, so
    // the list keeps its scroll position as far as the new rows reach.
    if (rows_moved_) {
        list_->doItemsLayout();
        // With fewer rows the old position may lie past the end: 900 against a new maximum of 600
        // becomes 600.
        scroll->setValue(std::min(scrolled, scroll->maximum()));
    }
    // Reached only by a reply that could be read, which ends any earlier error.
    banner_->hide();
}
