#include "app/pages/ticket/ticket_page.h"

#include "app/conversation/open_conversation.h"
#include "app/models/channels.h"
#include "app/pages/common/scrolling_column.h"
#include "app/readers/conversation_record.h"
#include "app/readers/json_values.h"
#include "app/readers/member_records.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/utils/time_labels.h"
#include "app/widgets/charts/circular_progress.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/page_header.h"
#include "app/widgets/navigation/account_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

namespace texts {
const QString TICKET = QStringLiteral("تیکت");
const QString EDIT = QStringLiteral("ویرایش");
const QString MORE = QStringLiteral("گزینه‌های بیشتر");
const QString OPEN = QStringLiteral("باز");
const QString CLOSED = QStringLiteral("بسته");
const QString HIGH_URGENCY = QStringLiteral("فوریت بالا");
// Ends in a colon and a space because the value is appended directly; CONVERSATION_ID works the
// same way.
const QString CREATED = QStringLiteral("ایجاد‌شده: ");
const QString RESPONSIBLE = QStringLiteral("مسئول");
const QString INBOX = QStringLiteral("صندوق گفتگو");
const QString SLA_TITLE = QStringLiteral("SLA • اولین پاسخ");
const QString HIGH_PRIORITY = QStringLiteral("اولویت بالا");
const QString DEADLINE = QStringLiteral("مهلت پاسخ");
const QString ISSUE = QStringLiteral("خلاصه مشکل");
const QString CUSTOMER = QStringLiteral("اطلاعات مشتری");
const QString CHANNEL = QStringLiteral("کانال");
const QString CONVERSATION_ID = QStringLiteral("شناسه گفتگو: ");
const QString ASSIGN = QStringLiteral("تخصیص اپراتور");
const QString CHANGE_STATUS = QStringLiteral("تغییر وضعیت");
const QString CLOSE = QStringLiteral("بستن تیکت");
const QString REOPEN = QStringLiteral("بازگشایی تیکت");
const QString EDIT_TITLE = QStringLiteral("ویرایش تیکت");
const QString EDIT_NOTICE = QStringLiteral("API فعلی امکان ویرایش فیلدهای تیکت را ندارد. گزینه "
                                           "ویرایش طبق طراحی رابط کاربری حفظ شده است.");
const QString NO_MEMBERS = QStringLiteral("عضوی در فضای کاری وجود ندارد");
const QString OPERATOR = QStringLiteral("اپراتور");
const QString UNASSIGNED = QStringLiteral("بدون مسئول");
const QString FAILURE_TITLE = QStringLiteral("ورزانو");
const QString CUSTOMER_FALLBACK = QStringLiteral("مشتری");
const QString NONE = QStringLiteral("—");
} // namespace texts

// A server time as every page writes a moment, or "—" when the record has none.
QString moment(const QJsonValue& value) {
    const std::optional<QDateTime> time = parse_server_datetime(truthy_text(value));
    return time ? date_time_text(*time) : texts::NONE;
}

// A server value, or the client's words before one (decoded once).
void set_label_text(QLabel* target, const QString& value, const QString& prefix = QString()) {
    // Only the value goes through safe_plain_text(); the prefix is the client's own text and is
    // added as it stands. The direction is then worked out from the joined text, so a prefix
    // counts towards it too.
    target->setText(prefix + safe_plain_text(value));
    apply_text_direction(target, target->text());
}

// A glyph of the icon fonts in a label of `role`, drawn as the theme's `look` glyph.
QLabel* glyph_label(const QString& key, const QString& role, const QString& look) {
    QLabel* glyph = label(GLYPHS[key], role);
    glyph->setProperty("glyph", look);
    return glyph;
}

// "open" → Open, "on hold" → On Hold.
QString status_title(const QString& status) {
    // Lowering everything first makes "OPEN" and "open" give the same title. For "on hold" the
    // flag starts true, so "o" becomes "O" and clears it; the space sets it again and "h" becomes
    // "H".
    QString text = status.toLower();
    bool word_start = true;
    for (QChar& c : text) {
        if (c.isSpace()) {
            word_start = true;
        } else if (word_start) {
            c = c.toUpper();
            word_start = false;
        }
    }
    return text;
}

// What a live page is built with before the record fills it: empty texts,
// and a subject line that stays hidden.
SampleTicket live_start() {
    SampleTicket start;
    start.subject = texts::NONE;
    return start;
}

} // namespace

TicketPage::TicketPage(OpenConversation& conversation, QWidget* parent)
    : QWidget(parent)
    , conversation_(conversation)
    , sample_(SampleValues(conversation.config()).ticket())
    , built_with_(sample_.value_or(live_start()))
    , members_request_(this, failure_route())
    , assign_request_(this, failure_route())
    , status_request_(this, failure_route()) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 10, 24, 18);
    root->setSpacing(0);

    header_ = new PageHeader(texts::TICKET + QLatin1Char(' ') + built_with_.number,
                             built_with_.subject, true);
    header_->title_label()->setObjectName(QStringLiteral("ticketTitle"));
    header_->subtitle_label()->setObjectName(QStringLiteral("ticketSubject"));
    connect(header_->back_button(), &QToolButton::clicked, this, &TicketPage::back_requested);
    auto* edit = new ActionButton(texts::EDIT, QStringLiteral("edit"));
    edit->setObjectName(QStringLiteral("editButton"));
    connect(edit, &QPushButton::clicked, this, &TicketPage::show_edit_notice);
    header_->actions_layout()->addWidget(edit);
    header_->actions_layout()->addWidget(new IconButton(QStringLiteral("more"), texts::MORE));
    root->addWidget(header_);

    const ScrollingColumn body = make_scrolling_column(this, 16);
    QVBoxLayout* column = body.column;
    column->addWidget(build_status_card());
    column->addWidget(build_people_row());
    column->addWidget(build_sla_card());
    column->addWidget(build_issue_card());
    column->addWidget(build_customer_card());
    column->addWidget(build_channel_card());
    column->addWidget(build_actions_card());
    column->addStretch();
    root->addWidget(body.area, 1);

    connect(&conversation, &OpenConversation::opened, this, &TicketPage::render);
    connect(&conversation, &OpenConversation::changed, this, &TicketPage::render);
    connect(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed, this,
            &TicketPage::render);
    render();
}

// The three kinds of request share the page's one failure handler.
FailureRoute TicketPage::failure_route() {
    return conversation_.route(QStringLiteral("Ticket"), [this](const QString& text) {
        show_message_box(this, QMessageBox::Warning, texts::FAILURE_TITLE, text);
    });
}

QWidget* TicketPage::build_status_card() {
    auto* card = new Card(16, 10, true);
    status_badge_ = new Badge(texts::OPEN, QStringLiteral("green"));
    status_badge_->setObjectName(QStringLiteral("statusBadge"));
    urgency_badge_ = new Badge(texts::HIGH_URGENCY, QStringLiteral("red"));
    urgency_badge_->setObjectName(QStringLiteral("urgencyBadge"));
    created_label_ = label(texts::CREATED + built_with_.created, QStringLiteral("muted"));
    created_label_->setObjectName(QStringLiteral("createdLabel"));
    card->content_layout()->addWidget(status_badge_);
    card->content_layout()->addWidget(urgency_badge_);
    card->content_layout()->addStretch();
    card->content_layout()->addWidget(created_label_);
    return card;
}

QWidget* TicketPage::build_people_row() {
    auto* holder = new QWidget();
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    const QString placeholder = QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME);
    auto* assignee = new Card(16, 8);
    assignee->content_layout()->addWidget(label(texts::RESPONSIBLE, QStringLiteral("muted")));
    auto* assignee_row = new QHBoxLayout();
    assignee_avatar_ = new Avatar(placeholder, 42, true);
    assignee_avatar_->setObjectName(QStringLiteral("assigneeAvatar"));
    assignee_label_ = label(placeholder, QStringLiteral("cardTitle"));
    assignee_label_->setObjectName(QStringLiteral("assigneeLabel"));
    assignee_row->addWidget(assignee_avatar_);
    assignee_row->addWidget(assignee_label_);
    assignee_row->addStretch();
    assignee->content_layout()->addLayout(assignee_row);

    auto* inbox = new Card(16, 8);
    inbox->content_layout()->addWidget(label(texts::INBOX, QStringLiteral("muted")));
    auto* inbox_row = new QHBoxLayout();
    inbox_row->addWidget(
        glyph_label(QStringLiteral("mail"), QStringLiteral("brand"), QStringLiteral("inbox")));
    inbox_label_ = label(built_with_.support_email, QStringLiteral("cardTitle"));
    inbox_label_->setObjectName(QStringLiteral("inboxLabel"));
    inbox_row->addWidget(inbox_label_);
    inbox_row->addStretch();
    inbox->content_layout()->addLayout(inbox_row);

    row->addWidget(assignee, 1);
    row->addWidget(inbox, 1);
    return holder;
}

QWidget* TicketPage::build_sla_card() {
    sla_card_ = new Card(18, 12);
    sla_card_->setObjectName(QStringLiteral("slaCard"));
    auto* top = new QHBoxLayout();
    top->addWidget(label(texts::SLA_TITLE, QStringLiteral("sectionTitle")));
    top->addStretch();
    top->addWidget(new Badge(texts::HIGH_PRIORITY, QStringLiteral("red")));
    sla_card_->content_layout()->addLayout(top);

    auto* main = new QHBoxLayout();
    auto* deadline = new QVBoxLayout();
    deadline->setSpacing(7);
    deadline->addWidget(label(texts::DEADLINE, QStringLiteral("muted")));
    deadline->addWidget(label(built_with_.deadline, QStringLiteral("cardTitle")));
    QLabel* countdown = label(built_with_.countdown, QStringLiteral("danger"));
    countdown->setObjectName(QStringLiteral("slaCountdown"));
    deadline->addWidget(countdown);
    deadline->addStretch();
    main->addLayout(deadline, 1);
    main->addWidget(new CircularProgress(built_with_.sla_percent));
    sla_card_->content_layout()->addLayout(main);

    auto* bar = new QProgressBar();
    bar->setRange(0, 100);
    bar->setValue(built_with_.sla_percent);
    bar->setTextVisible(false);
    sla_card_->content_layout()->addWidget(bar);
    return sla_card_;
}

QWidget* TicketPage::build_issue_card() {
    issue_card_ = new Card(16, 9);
    issue_card_->setObjectName(QStringLiteral("issueCard"));
    issue_card_->content_layout()->addWidget(label(texts::ISSUE, QStringLiteral("sectionTitle")));
    issue_card_->content_layout()->addWidget(
        label(built_with_.issue, QStringLiteral("body"), nullptr, true));
    return issue_card_;
}

QWidget* TicketPage::build_customer_card() {
    auto* card = new Card(16, 10);
    card->setObjectName(QStringLiteral("customerCard"));
    card->content_layout()->addWidget(label(texts::CUSTOMER, QStringLiteral("sectionTitle")));
    customer_row_ = new QHBoxLayout();
    customer_avatar_ = new Avatar(built_with_.customer_name, 58, false);
    customer_avatar_->setObjectName(QStringLiteral("customerAvatar"));
    customer_row_->addWidget(customer_avatar_);

    auto* info = new QVBoxLayout();
    auto* name_row = new QHBoxLayout();
    customer_name_ = label(built_with_.customer_name, QStringLiteral("cardTitle"));
    customer_name_->setObjectName(QStringLiteral("customerName"));
    vip_badge_ = new Badge(QStringLiteral("VIP"), QStringLiteral("amber"));
    vip_badge_->setObjectName(QStringLiteral("vipBadge"));
    name_row->addWidget(customer_name_);
    name_row->addWidget(vip_badge_);
    name_row->addStretch();
    info->addLayout(name_row);
    customer_phone_ = label(built_with_.customer_phone, QStringLiteral("body"));
    customer_phone_->setObjectName(QStringLiteral("customerPhone"));
    customer_email_ = label(built_with_.customer_email, QStringLiteral("muted"));
    customer_email_->setObjectName(QStringLiteral("customerEmail"));
    customer_since_ = label(built_with_.customer_since, QStringLiteral("caption"));
    customer_since_->setObjectName(QStringLiteral("customerSince"));
    // Left-to-right values stand under the name, not at the card's far side.
    keep_left_to_right(customer_phone_);
    keep_left_to_right(customer_email_);
    info->addWidget(customer_phone_);
    info->addWidget(customer_email_);
    info->addWidget(customer_since_);
    customer_row_->addLayout(info, 1);

    customer_channel_ = new ChannelBadge(built_with_.channel);
    customer_row_->addWidget(customer_channel_);
    card->content_layout()->addLayout(customer_row_);
    return card;
}

QWidget* TicketPage::build_channel_card() {
    auto* card = new Card(16, 10);
    card->setObjectName(QStringLiteral("channelCard"));
    card->content_layout()->addWidget(label(texts::CHANNEL, QStringLiteral("sectionTitle")));
    channel_row_ = new QHBoxLayout();
    channel_badge_ = new ChannelBadge(built_with_.channel);
    channel_row_->addWidget(channel_badge_);
    auto* column = new QVBoxLayout();
    channel_name_ = label(channel_entry(built_with_.channel).title, QStringLiteral("cardTitle"));
    channel_name_->setObjectName(QStringLiteral("channelName"));
    channel_reference_ =
        label(texts::CONVERSATION_ID + built_with_.channel_reference, QStringLiteral("muted"));
    channel_reference_->setObjectName(QStringLiteral("channelReference"));
    channel_time_ = label(built_with_.channel_time, QStringLiteral("caption"));
    channel_time_->setObjectName(QStringLiteral("channelTime"));
    column->addWidget(channel_name_);
    column->addWidget(channel_reference_);
    column->addWidget(channel_time_);
    channel_row_->addLayout(column, 1);
    card->content_layout()->addLayout(channel_row_);
    return card;
}

QWidget* TicketPage::build_actions_card() {
    auto* card = new Card(12, 8, true);
    // Kept in a field because open_assign_menu() places its menu under this button.
    assign_button_ = new ActionButton(texts::ASSIGN, QStringLiteral("assign"));
    assign_button_->setObjectName(QStringLiteral("assignButton"));
    connect(assign_button_, &QPushButton::clicked, this, &TicketPage::open_assign_menu);
    auto* change = new ActionButton(texts::CHANGE_STATUS);
    change->setObjectName(QStringLiteral("changeStatusButton"));
    connect(change, &QPushButton::clicked, this, &TicketPage::open_status_menu);
    auto* close = new ActionButton(texts::CLOSE, std::nullopt, QStringLiteral("dangerOutline"));
    close->setObjectName(QStringLiteral("closeButton"));
    // Close and reopen use the same path as the status menu, so set_status() is the one place
    // where a status changes at the operator's request.
    connect(close, &QPushButton::clicked, this, [this] { set_status(QStringLiteral("closed")); });
    auto* reopen = new ActionButton(texts::REOPEN);
    reopen->setObjectName(QStringLiteral("reopenButton"));
    connect(reopen, &QPushButton::clicked, this, [this] { set_status(QStringLiteral("open")); });
    card->content_layout()->addWidget(assign_button_);
    card->content_layout()->addWidget(change);
    card->content_layout()->addWidget(close);
    card->content_layout()->addWidget(reopen);
    card->content_layout()->addStretch();
    return card;
}

void TicketPage::render() {
    const QJsonObject& conversation = conversation_.record();
    status_ = text_or(conversation.value(QStringLiteral("status")), QStringLiteral("open"));
    const QString assignee = text_or(conversation.value(QStringLiteral("assigned_name")),
                                     QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME));
    set_label_text(assignee_label_, assignee);
    // The avatar beside the name shows the same person's initials.
    assignee_avatar_->set_name(assignee);
    if (!sample_) {
        show_record();
    }
    refresh_badge();
}

// Against a server every customer and ticket field comes from the record;
// what it lacks reads "—" or is left out, so no sample passes for the
// customer in front of the operator.
void TicketPage::show_record() {
    const QJsonObject& c = conversation_.record();
    const qint64 conversation_id = conversation_.id();
    const QString reference = text_or(
        c.value(QStringLiteral("ticket_id")),
        conversation_id ? QStringLiteral("#C-") + QString::number(conversation_id) : texts::NONE);
    set_label_text(header_->title_label(), reference, texts::TICKET + QLatin1Char(' '));
    header_->subtitle_label()->hide();
    urgency_badge_->hide();
    set_label_text(created_label_, moment(c.value(QStringLiteral("created_at"))), texts::CREATED);

    const QString assignee = text_or(c.value(QStringLiteral("assigned_name")));
    assignee_avatar_->set_name(assignee.isEmpty() ? texts::UNASSIGNED : assignee);
    // The record does not say whether the assignee is online.
    assignee_avatar_->set_online(false);
    set_label_text(inbox_label_, text_or(c.value(QStringLiteral("inbox_title")), texts::NONE));

    sla_card_->hide();
    issue_card_->hide();

    const QString name = text_or(c.value(QStringLiteral("visitor_name")), texts::CUSTOMER_FALLBACK);
    customer_avatar_->set_name(name);
    customer_avatar_->set_online(is_json_true(c.value(QStringLiteral("visitor_online"))));
    customer_avatar_->set_image_url(truthy_text(c.value(QStringLiteral("visitor_avatar"))));
    set_label_text(customer_name_, name);
    vip_badge_->hide();
    set_label_text(customer_phone_, text_or(c.value(QStringLiteral("visitor_phone")), texts::NONE));
    keep_left_to_right(customer_phone_);
    set_label_text(customer_email_, text_or(c.value(QStringLiteral("visitor_email")), texts::NONE));
    keep_left_to_right(customer_email_);
    customer_since_->hide();

    const QString channel = text_or(c.value(QStringLiteral("channel")), QStringLiteral("web"));
    replace_channel_badge(customer_channel_, customer_row_, customer_row_->count() - 1, channel);
    replace_channel_badge(channel_badge_, channel_row_, 0, channel);
    set_label_text(channel_name_, channel_entry(channel).title);
    set_label_text(channel_reference_,
                   conversation_id ? QString::number(conversation_id) : texts::NONE,
                   texts::CONVERSATION_ID);
    set_label_text(channel_time_, moment(c.value(QStringLiteral("created_at"))));
}

// A channel badge takes its colours at construction, so a new channel
// needs a new badge.
void TicketPage::replace_channel_badge(ChannelBadge*& badge, QHBoxLayout* row, int index,
                                       const QString& channel) {
    const ChannelEntry entry = channel_entry(channel);
    if (badge->accessibleName() == entry.name && badge->text() == entry.code) {
        return;
    }
    auto* replacement = new ChannelBadge(channel);
    replacement->setObjectName(badge->objectName());
    row->insertWidget(index, replacement);
    row->removeWidget(badge);
    badge->hide();
    badge->deleteLater();
    badge = replacement;
}

// Shows status_ on the badge: "open" reads "Open" in green, while "closed" reads "Closed" in gray.
// The colour test is exact and case-sensitive, so any status other than "open" is gray. Call it
// after each change of status_.
void TicketPage::refresh_badge() {
    status_badge_->setText(safe_plain_text(status_title(status_)));
    status_badge_->setProperty("badge", status_ == QLatin1String("open") ? QStringLiteral("green")
                                                                         : QStringLiteral("gray"));
    // Qt does not evaluate style sheet rules again when a dynamic property changes. Unpolish
    // followed by polish makes it do so; without them the badge would keep its old colour.
    status_badge_->style()->unpolish(status_badge_);
    status_badge_->style()->polish(status_badge_);
    status_badge_->update();
}

// The edit button ends here: it sends no request and changes no field.
void TicketPage::show_edit_notice() {
    show_message_box(this, QMessageBox::Information, texts::EDIT_TITLE, texts::EDIT_NOTICE);
}

void TicketPage::open_assign_menu() {
    if (members_.isEmpty() && !members_loaded_once_) {
        conversation_.load_ticket_members(members_request_,
                                          [this](const QList<QJsonObject>& members) {
                                              members_ = members;
                                              members_loaded_once_ = true;
                                              open_assign_menu();
                                          });
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("assignMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (members_.isEmpty()) {
        menu->addAction(texts::NO_MEMBERS)->setEnabled(false);
    }
    for (const QJsonObject& member : members_) {
        const QString name = text_or(member.value(QStringLiteral("name")));
        QAction* action = menu->addAction(menu_text(name.isEmpty() ? texts::OPERATOR : name));
        const qint64 user_id = ticket_member_id(member);
        const QString shown = name.isEmpty() ? texts::UNASSIGNED : name;
        connect(action, &QAction::triggered, this,
                [this, user_id, shown] { assign(user_id, shown); });
    }
    menu->popup(assign_button_->mapToGlobal(assign_button_->rect().bottomLeft()));
}

void TicketPage::assign(qint64 user_id, const QString& display_name) {
    conversation_.assign(assign_request_, user_id,
                         [user_id, display_name](const QJsonObject& reply) {
                             return ticket_changed_assignee(reply, user_id, display_name);
                         });
}

// Offers the two states the page can ask for. The menu has the same lifetime as the assign menu: a
// new one each time, deleted when it closes.
void TicketPage::open_status_menu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("statusMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(texts::OPEN), &QAction::triggered, this,
            [this] { set_status(QStringLiteral("open")); });
    connect(menu->addAction(texts::CLOSED), &QAction::triggered, this,
            [this] { set_status(QStringLiteral("closed")); });
    // Opens at the middle of the page, again in screen coordinates.
    menu->popup(mapToGlobal(rect().center()));
}

void TicketPage::set_status(const QString& status) {
    conversation_.change_status(status_request_, status, [status](const QJsonObject& reply) {
        return QJsonObject{{QStringLiteral("status"), ticket_changed_status(reply, status)}};
    });
}
