/*
 * Shows the people behind the workspace's conversations as a searchable list that can be narrowed
 * to a channel. Outside demo mode each showing of the page starts a load; its result is turned
 * into contacts, handed to ContactListModel and seen through ContactFilter by the list view. The
 * search field and the filter menu change only the proxy, so they need no request. render()
 * decides between the list, a message and nothing, so it has to run after a change to the rows,
 * the filter, `failure_` or `loaded_once_`.
 */
#include "app/pages/contacts/contacts_page.h"

#include "app/api/mobile_api_client.h"
#include "app/data/demo/sample_values.h"
#include "app/models/channels.h"
#include "app/pages/contacts/contact_list_model.h"
#include "app/pages/contacts/contact_row.h"
#include "app/readers/json_values.h"
#include "app/readers/workspace_contacts.h"
#include "app/utils/plain_text.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/page_header.h"
#include "app/widgets/common/row_focus.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

namespace {

namespace texts {
const QString TITLE = QStringLiteral("مخاطبین");
const QString ADD = QStringLiteral("افزودن مخاطب");
const QString FILTER = QStringLiteral("فیلتر مخاطبین");
const QString SEARCH = QStringLiteral("جستجوی مخاطبین");
const QString PLACEHOLDER = QStringLiteral("جستجوی مشتریان...");
const QString NO_MATCH =
    QStringLiteral("مشتری‌ای با این جستجو پیدا نشد.");
const QString ADD_NOTICE =
    QStringLiteral("API فعلی امکان ایجاد مخاطب جدید را ندارد. گزینه افزودن مخاطب در رابط کاربری "
                   "حفظ شده است.");
const QString ALL_CHANNELS = QStringLiteral("همه کانال‌ها");
} // namespace texts

// Must stay the same word that ContactFilter compares with and starts from, or choosing all
// channels would look for a channel of this name.
const QString ALL_CHANNELS_KEY = QStringLiteral("all");
// The channels the list can be narrowed to, after all channels.
const QString FILTER_CHANNELS[] = {QStringLiteral("whatsapp"), QStringLiteral("email"),
                                   QStringLiteral("web")};

// What a load hands back to the page: plain values, with no tie to the client or the widgets.
struct Loaded {
    QList<QJsonObject> conversations;
    std::optional<QString> now;
};

// The first pages of every conversation of the workspace, newest first.
Loaded load_conversations(MobileApiClient& api) {
    Loaded loaded;
    // MAX_PAGES bounds the requests, so contacts found only in conversations beyond that page do
    // not appear.
    for (int page = 1; page <= ContactsPage::MAX_PAGES; ++page) {
        const QJsonObject reply =
            api.conversations(QStringLiteral("all"), QStringLiteral("all"), QStringLiteral("all"),
                              std::nullopt, std::nullopt, page, ContactsPage::PER_PAGE);
        // The server's time is taken from the first reply alone, so all conversations are later
        // read against one moment.
        if (page == 1) {
            loaded.now = truthy_text(reply.value(QStringLiteral("now")));
        }
        const QJsonArray list = reply.value(QStringLiteral("conversations")).toArray();
        for (const QJsonValue& item : list) {
            if (item.isObject()) {
                loaded.conversations << item.toObject();
            }
        }
        const QJsonValue more = reply.value(QStringLiteral("has_more"));
        const bool full_page = list.size() >= ContactsPage::PER_PAGE;
        // `has_more` decides when the reply has it. Without it a full page suggests another:
        // PER_PAGE entries ask for the next page, one fewer ends the loop. Entries that are not
        // objects are skipped above but still count towards a full page.
        if (more.isUndefined() ? !full_page : !truthy(more)) {
            break;
        }
    }
    return loaded;
}

} // namespace

ContactsPage::ContactsPage(MobileApiClient& api, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , demo_mode_(api.config().demo_mode)
    , load_(this, FailureRoute{QStringLiteral("Contacts"),
                               [this](const QString& m) { Q_EMIT auth_failed(m); },
                               [this](const QString& text) {
                                   // Kept rather than shown at once: render() weighs it against
                                   // the rows already held.
                                   failure_ = text;
                                   render();
                               }}) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 10, 24, 20);
    root->setSpacing(0);

    auto* header = new PageHeader(texts::TITLE);
    auto* add = new ActionButton(texts::ADD, QStringLiteral("add"), QStringLiteral("primary"));
    add->setObjectName(QStringLiteral("addContactButton"));
    connect(add, &QPushButton::clicked, this, &ContactsPage::show_add_notice);
    filter_button_ = new IconButton(QStringLiteral("filter"), texts::FILTER);
    filter_button_->setObjectName(QStringLiteral("filterButton"));
    connect(filter_button_, &QToolButton::clicked, this, &ContactsPage::open_filter_menu);
    auto* search_button = new IconButton(QStringLiteral("search"), texts::SEARCH);
    search_button->setObjectName(QStringLiteral("searchButton"));
    header->actions_layout()->addWidget(add);
    header->actions_layout()->addWidget(filter_button_);
    header->actions_layout()->addWidget(search_button);
    root->addWidget(header);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("contactSearch"));
    search_->setPlaceholderText(texts::PLACEHOLDER);
    search_->setAccessibleName(texts::SEARCH);
    search_->setClearButtonEnabled(true);
    search_->setMinimumHeight(46);
    connect(search_button, &QToolButton::clicked, this,
            [this] { search_->setFocus(Qt::ShortcutFocusReason); });
    root->addWidget(search_);
    root->addSpacing(12);

    model_ = new ContactListModel(this);
    filter_ = new ContactFilter(this);
    filter_->setSourceModel(model_);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_->set_query(text);
        render();
    });

    list_ = new RowFocusListView(this);
    list_->setObjectName(QStringLiteral("contactList"));
    list_->setAccessibleName(texts::TITLE);
    list_->setModel(filter_);
    // The list is made the delegate's parent because ContactRow::sizeHint() reads the viewport's
    // width from it.
    list_->setItemDelegate(new ContactRow(list_));
    // Holds because ContactRow gives each row the same height and width whatever its record.
    // Adjust lays the rows out again on a resize, which a hint as wide as the viewport depends on.
    list_->setUniformItemSizes(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setFrameShape(QFrame::NoFrame);
    // Without tracking and hover the view would not follow a pointer with no button pressed, and
    // ContactRow could not paint the row under it as hovered.
    list_->setMouseTracking(true);
    list_->viewport()->setAttribute(Qt::WA_Hover);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    root->addWidget(list_, 1);

    empty_ = new QWidget(this);
    auto* empty_column = new QVBoxLayout(empty_);
    empty_column->setContentsMargins(0, 0, 5, 5);
    empty_column->addSpacing(60);
    empty_label_ = label(texts::NO_MATCH, QStringLiteral("muted"));
    empty_label_->setObjectName(QStringLiteral("contactsEmpty"));
    empty_label_->setAlignment(Qt::AlignCenter);
    empty_label_->setWordWrap(true);
    empty_column->addWidget(empty_label_);
    empty_column->addStretch();
    // Has the same stretch as the list; render() shows at most one of the two, and that one takes
    // the remaining height.
    root->addWidget(empty_, 1);

    // Sample contacts count as an arrived list, so with none among them the page says so instead
    // of waiting. Without samples the render() below hides both list and message until the first
    // load ends.
    if (const std::optional<QList<QJsonObject>> samples = SampleValues(api.config()).contacts()) {
        model_->set_contacts(*samples);
        loaded_once_ = true;
    }
    render();
}

// Runs on each return to the page, so the list is refreshed while the rows already held stay on
// screen.
void ContactsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

void ContactsPage::reload() {
    // The sample contacts are not the demo inbox's visitors, so the demo
    // session's conversations must not replace them.
    if (demo_mode_) {
        return;
    }
    // The load captures the client alone and leaves the page's state to the callback below, which
    // sets the flags and rows before render() reads them.
    MobileApiClient* api = &api_;
    load_.start([api] { return load_conversations(*api); },
                [this](const Loaded& loaded) {
                    loaded_once_ = true;
                    // Forgets an earlier failure, or an empty but successful list would still show
                    // its text.
                    failure_.clear();
                    model_->set_contacts(
                        contacts_from_conversations(loaded.conversations, loaded.now));
                    render();
                });
}

// A failed reload does not touch the model, so earlier contacts stay visible and the failure goes
// unmentioned while rows are shown.
void ContactsPage::render() {
    const bool empty = filter_->rowCount() == 0;
    // Until the first list has arrived there is nothing to say yet.
    const bool waiting = !loaded_once_ && failure_.isEmpty();
    list_->setVisible(!empty);
    empty_->setVisible(empty && !waiting);
    // A failed load with nothing to show says why instead of "no match".
    const bool failed = empty && !failure_.isEmpty() && model_->rowCount() == 0;
    empty_label_->setText(failed ? safe_plain_text(failure_) : texts::NO_MATCH);
    empty_label_->setProperty("role", failed ? QStringLiteral("danger") : QStringLiteral("muted"));
    // A style sheet rule that selects on a property is not evaluated again when the property
    // changes; polishing anew applies the colour of the new role.
    empty_label_->style()->unpolish(empty_label_);
    empty_label_->style()->polish(empty_label_);
}

void ContactsPage::set_channel_filter(const QString& channel) {
    filter_->set_channel(channel);
    render();
}

// Built anew each time, so the check mark comes from the filter's current channel. popup() returns
// at once, which is why the menu lives on the heap and deletes itself on closing.
void ContactsPage::open_filter_menu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("filterMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [this, menu](const QString& title, const QString& channel) {
        QAction* action = menu->addAction(title);
        action->setCheckable(true);
        action->setChecked(channel == filter_->channel());
        // `channel` is captured by value, since the action is triggered after this function has
        // returned.
        connect(action, &QAction::triggered, this,
                [this, channel] { set_channel_filter(channel); });
    };
    add(texts::ALL_CHANNELS, ALL_CHANNELS_KEY);
    for (const QString& channel : FILTER_CHANNELS) {
        add(channel_entry(channel).title, channel);
    }
    menu->popup(filter_button_->mapToGlobal(filter_button_->rect().bottomRight()));
}

void ContactsPage::show_add_notice() {
    show_message_box(this, QMessageBox::Information, texts::ADD, texts::ADD_NOTICE);
}
