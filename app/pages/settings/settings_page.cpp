#include "app/pages/settings/settings_page.h"

#include "app/models/channels.h"
#include "app/notifications/notification_settings.h"
#include "app/pages/common/scrolling_column.h"
#include "app/state/app_state.h"
#include "app/state/calendar_setting.h"
#include "app/state/operator_status.h"
#include "app/styles/palette.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/choice_menu.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/keyboard_focus.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/plain_text_label.h"
#include "app/widgets/common/separator.h"
#include "app/widgets/common/settings_row.h"
#include "app/widgets/navigation/account_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

namespace texts {
const QString TITLE = QStringLiteral("تنظیمات");
const QString SENIOR_OPERATOR = QStringLiteral("اپراتور ارشد پشتیبانی");
const QString DEFAULT_ROLE = QStringLiteral("Senior Support Agent");
const QString STATUS = QStringLiteral("وضعیت");
const QString ONLINE = QStringLiteral("آنلاین");
const QString OFFLINE = QStringLiteral("آفلاین");
const QString CHOOSE_STATUS = QStringLiteral("انتخاب وضعیت");
const QString WORKSPACE = QStringLiteral("فضای کاری");
const QString SERVICE_NAME = QStringLiteral("ورزانو");
const QString NOTIFICATIONS = QStringLiteral("اعلان‌ها");
const QString PUSH = QStringLiteral("اعلان‌های پوش");
const QString PUSH_DETAIL = QStringLiteral("همه پیام‌های جدید");
const QString SOUND = QStringLiteral("صدا");
const QString SOUND_DETAIL = QStringLiteral("صدای پیش‌فرض اعلان‌ها");
const QString DO_NOT_DISTURB = QStringLiteral("عدم مزاحمت");
const QString OFF = QStringLiteral("خاموش");
const QString ON = QStringLiteral("روشن");
const QString CHANNELS = QStringLiteral("کانال‌های متصل");
const QString LANGUAGE = QStringLiteral("زبان");
const QString PERSIAN = QStringLiteral("فارسی");
const QString CALENDAR = QStringLiteral("تقویم");
const QString GREGORIAN = QStringLiteral("میلادی");
const QString JALALI = QStringLiteral("شمسی");
const QString APPEARANCE = QStringLiteral("ظاهر");
const QString SYSTEM_DEFAULT = QStringLiteral("پیش‌فرض سیستم");
const QString ABOUT = QStringLiteral("درباره ورزانو");
const QString VERSION = QStringLiteral("1.0.0");
} // namespace texts

// Sample values of the presentation rows.
namespace samples {
// Unlike the samples below, this one can also appear for a live session: it stands in when the
// user has no e-mail address.
const QString PLACEHOLDER_EMAIL = QStringLiteral("operator@varzano.example");
const QString SUPPORT_EMAIL = QStringLiteral("support@varzano.example");
const QString SITE_DOMAIN = QStringLiteral("varzano.example");
const QString WHATSAPP_NUMBER = QStringLiteral("+98 21 9100 4455");
const QString BOT_HANDLE = QStringLiteral("@varzano_support_bot");
const QString CHANNEL_EMAIL = QStringLiteral("help@varzano.example");
} // namespace samples

const QString ONLINE_KEY = QStringLiteral("online");
const QString OFFLINE_KEY = QStringLiteral("offline");
const QString GREGORIAN_KEY = QStringLiteral("gregorian");
const QString JALALI_KEY = QStringLiteral("jalali");

// A 12 × 12 transparent image with an 8 px dot at (2, 2).
QIcon dot_icon(const QColor& colour) {
    QPixmap image(12, 12);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    return QIcon(image);
}

// A card without padding whose rows touch its border; `header` may be empty.
Card* list_card(const QString& header) {
    auto* card = new Card(0, 0);
    card->content_layout()->setContentsMargins(0, 0, 0, 0);
    if (!header.isEmpty()) {
        QLabel* title = label(header, QStringLiteral("sectionTitle"));
        title->setContentsMargins(16, 14, 16, 6);
        card->content_layout()->addWidget(title);
    }
    return card;
}

// Puts a separator before each row but the first: three rows get two lines, a single row gets
// none. Callers pass rows straight from new without a parent; adding them to the card's layout is
// what ties them to the card.
void add_rows(Card* card, const QList<SettingsRow*>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            card->content_layout()->addWidget(new Separator());
        }
        card->content_layout()->addWidget(rows.at(i));
    }
}

} // namespace

SettingsPage::SettingsPage(AppState& state, OperatorStatus& status,
                           NotificationSettings& notifications, const AppConfig& config,
                           QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , status_(status)
    , notifications_(notifications)
    , demo_mode_(config.demo_mode)
    , calendar_(new CalendarSetting(state, this)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 10, 24, 20);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(72);
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(0, 0, 0, 0);
    header_row->setSpacing(12);
    QLabel* title = label(texts::TITLE, QStringLiteral("pageTitle"));
    title->setObjectName(QStringLiteral("settingsTitle"));
    header_row->addWidget(title);
    header_row->addStretch();
    root->addWidget(header);

    const ScrollingColumn body = make_scrolling_column(this, 16);
    QVBoxLayout* column = body.column;
    column->addWidget(build_profile_card());
    column->addWidget(build_status_card());
    column->addWidget(build_workspace_card());
    column->addWidget(build_notifications_card());
    column->addWidget(build_channels_card());
    column->addWidget(build_additional_card());
    column->addStretch();
    root->addWidget(body.area, 1);

    connect(&state_, &AppState::session_changed, this, &SettingsPage::refill_profile);
    connect(&state_, &AppState::status_changed, this, &SettingsPage::refresh_status);
    // Also while the sidebar's menu has a change on its way: one runs at a time.
    // Held, not disabled, while it has the focus: the focus stays on it.
    connect(&status_, &OperatorStatus::busy_changed, status_button_,
            [this](bool busy) { set_held(status_button_, busy); });
    set_held(status_button_, status_.busy());
    connect(&notifications_, &NotificationSettings::changed, this,
            &SettingsPage::show_notification_settings);
    connect(calendar_, &CalendarSetting::changed, this, &SettingsPage::show_calendar);
    refill_profile();
    show_notification_settings();
    show_calendar();
}

QWidget* SettingsPage::build_profile_card() {
    auto* card = new Card(16, 0, true);
    card->setObjectName(QStringLiteral("profileCard"));
    const QString placeholder = QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME);
    avatar_ = new Avatar(placeholder, 58, true);
    avatar_->setObjectName(QStringLiteral("profileAvatar"));
    card->content_layout()->addWidget(avatar_);

    auto* details = new QVBoxLayout();
    details->setSpacing(2);
    // The session's texts are cut to the card, however long they come.
    name_label_ = elided_label(placeholder, QStringLiteral("sectionTitle"));
    name_label_->setObjectName(QStringLiteral("profileName"));
    role_label_ = elided_label(texts::SENIOR_OPERATOR, QStringLiteral("muted"));
    role_label_->setObjectName(QStringLiteral("profileRole"));
    email_label_ = elided_label(samples::PLACEHOLDER_EMAIL, QStringLiteral("caption"));
    email_label_->setObjectName(QStringLiteral("profileEmail"));
    keep_left_to_right(email_label_);
    details->addWidget(name_label_);
    details->addWidget(role_label_);
    details->addWidget(email_label_);
    card->content_layout()->addSpacing(12);
    card->content_layout()->addLayout(details, 1);

    QLabel* chevron = label(GLYPHS[QStringLiteral("chevron_right")], QStringLiteral("muted"));
    chevron->setProperty("glyph", QStringLiteral("chevron"));
    card->content_layout()->addWidget(chevron);
    return card;
}

QWidget* SettingsPage::build_status_card() {
    auto* card = new Card(14, 0, true);
    card->setObjectName(QStringLiteral("statusCard"));
    QLabel* title = label(texts::STATUS, QStringLiteral("cardTitle"));
    card->content_layout()->addWidget(title);
    card->content_layout()->addStretch();

    status_button_ = new ActionButton(texts::ONLINE);
    status_button_->setObjectName(QStringLiteral("statusButton"));
    status_button_->setMinimumWidth(130);
    // The dot stands at the left of the word: a left-to-right button.
    keep_left_to_right(status_button_);
    status_button_->setIconSize(QSize(12, 12));
    status_button_->setToolTip(texts::CHOOSE_STATUS);
    status_button_->setAccessibleName(texts::CHOOSE_STATUS);
    connect(status_button_, &QPushButton::clicked, this, &SettingsPage::open_status_menu);
    card->content_layout()->addWidget(status_button_);
    return card;
}

QWidget* SettingsPage::build_workspace_card() {
    Card* card = list_card(texts::WORKSPACE);
    card->setObjectName(QStringLiteral("workspaceCard"));
    // Designated initialisers must follow the order in which the fields are declared, and fields
    // left out keep their defaults. On this page value_ltr is set for Latin values such as
    // addresses, numbers and the version, and left out for Persian ones.
    add_rows(card, {new SettingsRow(texts::SERVICE_NAME, {.value = samples::SUPPORT_EMAIL,
                                                          .chevron = true,
                                                          .rtl = true,
                                                          .value_ltr = true})});
    return card;
}

QWidget* SettingsPage::build_notifications_card() {
    Card* card = list_card(texts::NOTIFICATIONS);
    card->setObjectName(QStringLiteral("notificationsCard"));
    push_row_ = new SettingsRow(texts::PUSH,
                                {.description = texts::PUSH_DETAIL, .toggle = true, .rtl = true});
    push_row_->setObjectName(QStringLiteral("pushRow"));
    connect(push_row_, &SettingsRow::toggled, &notifications_, &NotificationSettings::set_push);
    sound_row_ = new SettingsRow(texts::SOUND,
                                 {.description = texts::SOUND_DETAIL, .toggle = true, .rtl = true});
    sound_row_->setObjectName(QStringLiteral("soundRow"));
    connect(sound_row_, &SettingsRow::toggled, &notifications_, &NotificationSettings::set_sound);
    quiet_row_ = new SettingsRow(texts::DO_NOT_DISTURB,
                                 {.description = texts::OFF, .toggle = false, .rtl = true});
    quiet_row_->setObjectName(QStringLiteral("doNotDisturbRow"));
    connect(quiet_row_, &SettingsRow::toggled, &notifications_,
            &NotificationSettings::set_do_not_disturb);
    add_rows(card, {push_row_, sound_row_, quiet_row_});
    return card;
}

QWidget* SettingsPage::build_channels_card() {
    Card* card = list_card(texts::CHANNELS);
    card->setObjectName(QStringLiteral("channelsCard"));
    auto row = [this](const char* channel, const QString& value) {
        const QString key = QString::fromLatin1(channel);
        auto* result = new SettingsRow(channel_entry(key).account_title,
                                       {.value = value,
                                        .toggle = true,
                                        .leading = new ChannelBadge(key, true),
                                        .rtl = true,
                                        .value_ltr = true});
        result->setObjectName(QStringLiteral("channelRow_") + key);
        connect(result, &SettingsRow::toggled, &notifications_,
                [this, key](bool on) { notifications_.set_channel_enabled(key, on); });
        channel_rows_.insert(key, result);
        return result;
    };
    add_rows(card, {
                       row("web", samples::SITE_DOMAIN),
                       row("whatsapp", samples::WHATSAPP_NUMBER),
                       row("telegram", samples::BOT_HANDLE),
                       row("email", samples::CHANNEL_EMAIL),
                   });
    return card;
}

QWidget* SettingsPage::build_additional_card() {
    Card* card = list_card(QString());
    card->setObjectName(QStringLiteral("additionalCard"));
    calendar_row_ =
        new SettingsRow(texts::CALENDAR, {.value = texts::GREGORIAN, .chevron = true, .rtl = true});
    calendar_row_->setObjectName(QStringLiteral("calendarRow"));
    connect(calendar_row_, &SettingsRow::clicked, this, &SettingsPage::open_calendar_menu);
    add_rows(card,
             {
                 new SettingsRow(texts::LANGUAGE,
                                 {.value = texts::PERSIAN, .chevron = true, .rtl = true}),
                 calendar_row_,
                 new SettingsRow(texts::APPEARANCE,
                                 {.value = texts::SYSTEM_DEFAULT, .chevron = true, .rtl = true}),
                 new SettingsRow(
                     texts::ABOUT,
                     {.value = texts::VERSION, .chevron = true, .rtl = true, .value_ltr = true}),
             });
    return card;
}

void SettingsPage::show_notification_settings() {
    push_row_->set_on(notifications_.push());
    sound_row_->set_on(notifications_.sound());
    quiet_row_->set_on(notifications_.do_not_disturb());
    quiet_row_->set_description(notifications_.do_not_disturb() ? texts::ON : texts::OFF);
    for (auto it = channel_rows_.cbegin(); it != channel_rows_.cend(); ++it) {
        it.value()->set_on(notifications_.channel_enabled(it.key()));
    }
}

// The empty check comes first, so a missing role gives the English default even in demo mode. The
// demo rule compares the formatted text rather than the raw one, so any spelling that
// format_role() turns into "Operator" is matched; outside demo mode that word is shown as it is.
QString SettingsPage::role_text(const QString& role, bool demo_mode) {
    if (role.isEmpty()) {
        return texts::DEFAULT_ROLE;
    }
    const QString formatted = AccountFooter::format_role(role);
    if (demo_mode && formatted == QLatin1String("Operator")) {
        return texts::SENIOR_OPERATOR;
    }
    return formatted;
}

void SettingsPage::refill_profile() {
    const User& user = state_.user();
    const QString raw_name =
        user.name.isEmpty() ? QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME) : user.name;
    const QString name = safe_plain_text(raw_name);
    const QString email =
        safe_plain_text(user.email.isEmpty() ? samples::PLACEHOLDER_EMAIL : user.email);
    const QString role = safe_plain_text(role_text(state_.workspace().role, demo_mode_));

    name_label_->setText(name);
    apply_text_direction(name_label_, name);
    align_text(name_label_, Qt::AlignLeading);
    role_label_->setText(role);
    apply_text_direction(role_label_, role);
    align_text(role_label_, Qt::AlignLeading);
    email_label_->setText(email);

    avatar_->set_name(raw_name);
    avatar_->set_image_url(user.avatar_url());
    refresh_status(current_status());
}

// " Online " becomes "online" and an empty status counts as online. Another word, such as "away",
// is returned unchanged; refresh_status() then draws it as offline.
QString SettingsPage::current_status() const {
    const QString status = state_.user().status.trimmed().toLower();
    return status.isEmpty() ? ONLINE_KEY : status;
}

void SettingsPage::refresh_status(const QString& status) {
    const bool online = status == ONLINE_KEY;
    status_button_->setText(online ? texts::ONLINE : texts::OFFLINE);
    status_button_->setIcon(dot_icon(QColor(online ? SUCCESS : FAINT)));
    avatar_->set_online(online);
}

void SettingsPage::open_status_menu() {
    open_choice_menu(QStringLiteral("statusMenu"), status_button_, current_status(),
                     {{ONLINE_KEY, texts::ONLINE}, {OFFLINE_KEY, texts::OFFLINE}},
                     &SettingsPage::choose_status);
}

void SettingsPage::show_calendar() {
    calendar_row_->set_value(calendar_->calendar() == LabelCalendar::Jalali ? texts::JALALI
                                                                            : texts::GREGORIAN);
}

void SettingsPage::open_calendar_menu() {
    open_choice_menu(QStringLiteral("calendarMenu"), calendar_row_,
                     calendar_->calendar() == LabelCalendar::Jalali ? JALALI_KEY : GREGORIAN_KEY,
                     {{GREGORIAN_KEY, texts::GREGORIAN}, {JALALI_KEY, texts::JALALI}},
                     &SettingsPage::choose_calendar);
}

void SettingsPage::open_choice_menu(const QString& name, QWidget* under, const QString& current,
                                    const QList<std::pair<QString, QString>>& entries,
                                    void (SettingsPage::*choose)(const QString&)) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [key, title] : entries) {
        QAction* action = add_choice(*menu, title, key == current);
        const QString chosen = key;
        connect(action, &QAction::triggered, this,
                [this, choose, chosen] { (this->*choose)(chosen); });
    }
    menu->popup(under->mapToGlobal(under->rect().bottomLeft()));
}

void SettingsPage::choose_calendar(const QString& calendar) {
    if (calendar == JALALI_KEY) {
        calendar_->set_calendar(LabelCalendar::Jalali);
    } else if (calendar == GREGORIAN_KEY) {
        calendar_->set_calendar(LabelCalendar::Gregorian);
    }
}

void SettingsPage::choose_status(const QString& status) {
    const QString wanted = status.trimmed().toLower();
    if (wanted != ONLINE_KEY && wanted != OFFLINE_KEY) {
        return;
    }
    if (wanted == current_status()) {
        return;
    }
    status_.set_status(wanted);
}
