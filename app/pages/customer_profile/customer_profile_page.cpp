/*
 * Builds one customer's profile and fills it from a JSON record. The constructor reads a base
 * record and, where the configuration has one, a sample customer, then lays out the header and the
 * scrolling cards once. From then on data comes in through set_visitor, which merges the given
 * record over the base and rewrites the widgets of the identity card through the pointers kept to
 * them. The statistics, tags, history and note stay as they were built. Clicks leave the page as
 * plain signals, so whoever owns the page decides where they lead.
 */
#include "app/pages/customer_profile/customer_profile_page.h"

#include "app/data/demo/sample_values.h"
#include "app/models/channels.h"
#include "app/pages/common/scrolling_column.h"
#include "app/pages/customer_profile/history_item.h"
#include "app/readers/json_values.h"
#include "app/styles/palette.h"
#include "app/styles/restyle.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/page_header.h"
#include "app/widgets/common/section_header.h"
#include "app/widgets/common/stat_card.h"
#include "app/widgets/common/tag_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

namespace texts {
const QString TITLE = QStringLiteral("پروفایل مشتری");
const QString MORE = QStringLiteral("گزینه‌های بیشتر");
const QString VERIFIED = QStringLiteral("✓ تأییدشده");
const QString NOT_VERIFIED = QStringLiteral("تأییدنشده");
const QString ONLINE = QStringLiteral("آنلاین");
const QString OFFLINE = QStringLiteral("آفلاین");
const QString MESSAGE = QStringLiteral("پیام");
const QString TOTAL_CONVERSATIONS = QStringLiteral("مجموع گفتگوها");
const QString OPEN_TICKETS = QStringLiteral("تیکت‌های باز");
const QString INTERACTIONS = QStringLiteral("تعاملات");
const QString TAGS = QStringLiteral("برچسب‌ها");
const QString MANAGE = QStringLiteral("مدیریت");
const QString ADD_TAG = QStringLiteral("افزودن برچسب");
const QString HISTORY = QStringLiteral("تاریخچه گفتگوها");
const QString VIEW_ALL = QStringLiteral("مشاهده همه");
const QString NOTES = QStringLiteral("یادداشت‌های مشتری");
const QString ADD_NOTE = QStringLiteral("افزودن یادداشت");
const QString CUSTOMER = QStringLiteral("مشتری");
// The placeholder for a missing phone, email or figure; a missing name reads CUSTOMER instead.
const QString NONE = QStringLiteral("—");
} // namespace texts

// A label at the leading edge whatever its script.
QLabel* leading(QLabel* text) {
    align_text(text, Qt::AlignLeading);
    // The same label comes back, so a call can wrap a widget in the middle of an expression.
    return text;
}

// Left to right (a phone number, an address, a date) at the leading edge.
QLabel* left_to_right(QLabel* text) {
    keep_left_to_right(text);
    return text;
}

// Reads a flag of the visitor record, with a default for a missing key.
bool flag(const QJsonObject& record, const QString& key, bool missing) {
    // `contains` tells an absent key from one that is present but false: {"online": false} goes
    // through truthy, and `missing` answers for an absent key alone.
    return record.contains(key) ? truthy(record.value(key)) : missing;
}

} // namespace

// The page holds a reference to `config`, not a copy, so the configuration has to outlive it.
CustomerProfilePage::CustomerProfilePage(const AppConfig& config, QWidget* parent)
    : QWidget(parent)
    , config_(config) {
    // `samples` and `sample` last as long as the constructor. The build functions take what they
    // show from them while they run, and the page itself keeps just base_.
    const SampleValues samples(config_);
    base_ = samples.customer_record();
    const std::optional<SampleCustomer> sample = samples.customer();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 10, 24, 20);
    root->setSpacing(0);

    // Made without a parent: `root` is installed on this page, so adding the header to it hands
    // the ownership to the page. The cards below get their owner through their layouts in the same
    // way.
    auto* header = new PageHeader(texts::TITLE, std::nullopt, true);
    connect(header->back_button(), &QToolButton::clicked, this,
            &CustomerProfilePage::back_requested);
    header->actions_layout()->addWidget(new IconButton(QStringLiteral("more"), texts::MORE));
    root->addWidget(header);

    const ScrollingColumn body = make_scrolling_column(this, 18);
    QVBoxLayout* column = body.column;
    column->addWidget(build_identity_card());
    // Without a sample the list is empty, and each of the cards then shows the placeholder.
    column->addWidget(build_statistics(sample ? sample->figures : QStringList()));
    // Tags, history and the note are the sample customer's; a real visitor
    // has none of them in its record.
    if (sample) {
        column->addWidget(build_tags_card(*sample));
        column->addWidget(build_history_card(*sample));
        column->addWidget(build_notes_card(*sample));
    }
    // Takes up the height left over, so the cards keep to the top of the column instead of
    // spreading out.
    column->addStretch();
    root->addWidget(body.area, 1);

    // Fills the identity card from the base record alone. It writes through the label, badge, dot
    // and avatar pointers, so it has to come after build_identity_card.
    set_visitor(QJsonObject());
}

// Creates the widgets that set_visitor writes to. The texts given here are starting values,
// replaced before the constructor returns.
QWidget* CustomerProfilePage::build_identity_card() {
    auto* card = new Card(20, 14);
    card->setObjectName(QStringLiteral("identityCard"));
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    avatar_ = new Avatar(QString(), 86, true, std::nullopt, nullptr, config_);
    avatar_->setObjectName(QStringLiteral("profileAvatar"));
    row->addWidget(avatar_);

    auto* details = new QVBoxLayout();
    details->setSpacing(5);
    auto* name_row = new QHBoxLayout();
    name_row->setSpacing(7);
    name_label_ = label(QString(), QStringLiteral("heroName"));
    name_label_->setObjectName(QStringLiteral("visitorName"));
    verified_badge_ = new Badge(texts::VERIFIED, QStringLiteral("softBlue"));
    verified_badge_->setObjectName(QStringLiteral("verifiedBadge"));
    name_row->addWidget(name_label_);
    name_row->addWidget(verified_badge_);
    name_row->addStretch();
    details->addLayout(name_row);
    // Phone and email get their direction once, here: set_visitor changes their text and leaves
    // the direction alone, unlike the name's, which depends on its script.
    phone_label_ = left_to_right(label(QString(), QStringLiteral("body")));
    phone_label_->setObjectName(QStringLiteral("visitorPhone"));
    email_label_ = left_to_right(label(QString(), QStringLiteral("muted")));
    email_label_->setObjectName(QStringLiteral("visitorEmail"));
    details->addWidget(phone_label_);
    details->addWidget(email_label_);
    auto* online_row = new QHBoxLayout();
    online_row->setSpacing(6);
    online_dot_ = new Dot(QLatin1String(SUCCESS), 8);
    online_dot_->setObjectName(QStringLiteral("onlineDot"));
    online_label_ = label(texts::ONLINE, QStringLiteral("success"));
    online_label_->setObjectName(QStringLiteral("onlineLabel"));
    online_row->addWidget(online_dot_);
    online_row->addWidget(online_label_);
    online_row->addStretch();
    details->addLayout(online_row);
    // The stretch gives the spare width to the details, which pushes the buttons to the far end of
    // the card.
    row->addLayout(details, 1);

    auto* actions = new QWidget();
    auto* buttons = new QHBoxLayout(actions);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    auto* message =
        new ActionButton(texts::MESSAGE, QStringLiteral("conversation"), QStringLiteral("primary"));
    message->setObjectName(QStringLiteral("messageButton"));
    auto* whatsapp = new ActionButton(channel_entry(QStringLiteral("whatsapp")).title);
    whatsapp->setObjectName(QStringLiteral("whatsappButton"));
    // Both buttons raise the same signal, which has no argument, so a receiver cannot tell which
    // of them was clicked.
    connect(message, &QPushButton::clicked, this, &CustomerProfilePage::message_requested);
    connect(whatsapp, &QPushButton::clicked, this, &CustomerProfilePage::message_requested);
    buttons->addWidget(message);
    buttons->addWidget(whatsapp);
    row->addWidget(actions, 0, Qt::AlignLeading | Qt::AlignVCenter);
    card->content_layout()->addLayout(row);
    return card;
}

// Pairs each title with the figure at the same index. QStringList::value returns its fallback
// beyond the end, so two figures fill the first two cards and the third reads "—".
QWidget* CustomerProfilePage::build_statistics(const QStringList& figures) {
    auto* holder = new QWidget();
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // `titles` and `names` are read with one index and the loop counts `titles` alone, so a new
    // card needs an entry in both, at the same place.
    const QString titles[] = {texts::TOTAL_CONVERSATIONS, texts::OPEN_TICKETS, texts::INTERACTIONS};
    const char* names[] = {"statConversations", "statOpenTickets", "statInteractions"};
    for (int i = 0; i < int(std::size(titles)); ++i) {
        auto* card = new StatCard(titles[i], figures.value(i, texts::NONE));
        card->setObjectName(QLatin1String(names[i]));
        // StatCard makes its labels itself, so they are looked up among its children afterwards to
        // be aligned.
        for (QLabel* text : card->findChildren<QLabel*>()) {
            leading(text);
        }
        row->addWidget(card, 1);
    }
    return holder;
}

QWidget* CustomerProfilePage::build_tags_card(const SampleCustomer& sample) {
    auto* card = new Card(16, 12);
    card->setObjectName(QStringLiteral("tagsCard"));
    card->content_layout()->addWidget(new SectionHeader(texts::TAGS, texts::MANAGE));
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    // The key makes the chip, and the second half of the pair then becomes the text the reader
    // sees.
    for (const auto& [key, shown] : sample.tags) {
        auto* chip = new TagChip(key);
        chip->setText(shown);
        chip->setAlignment(Qt::AlignCenter);
        row->addWidget(chip);
    }
    // The add button follows the last chip, and the stretch after it keeps the whole row together
    // at the leading edge.
    row->addWidget(new IconButton(QStringLiteral("add"), texts::ADD_TAG));
    row->addStretch();
    card->content_layout()->addLayout(row);
    return card;
}

QWidget* CustomerProfilePage::build_history_card(const SampleCustomer& sample) {
    auto* card = new Card(16, 6);
    card->setObjectName(QStringLiteral("historyCard"));
    card->content_layout()->addWidget(new SectionHeader(texts::HISTORY, texts::VIEW_ALL));
    const QJsonArray& history = sample.history;
    // The last entry is flagged for its different border: of three entries, index 2 is `last`. An
    // empty history leaves the card with its header alone.
    for (qsizetype i = 0; i < history.size(); ++i) {
        card->content_layout()->addWidget(
            new HistoryItem(history.at(i).toObject(), i == history.size() - 1));
    }
    return card;
}

QWidget* CustomerProfilePage::build_notes_card(const SampleCustomer& sample) {
    auto* card = new Card(16, 10);
    card->setObjectName(QStringLiteral("notesCard"));
    card->content_layout()->addWidget(new SectionHeader(texts::NOTES, texts::ADD_NOTE));
    auto* note = new QFrame();
    note->setProperty("noteCard", true);
    auto* note_column = new QVBoxLayout(note);
    note_column->setContentsMargins(14, 12, 14, 11);
    QLabel* body = label(sample.note, QStringLiteral("body"), nullptr, true);
    body->setAlignment(application_side(Qt::AlignLeading) | Qt::AlignTop);
    note_column->addWidget(body);
    auto* footer = new QHBoxLayout();
    footer->addWidget(label(sample.note_author, QStringLiteral("caption")));
    footer->addWidget(left_to_right(date_label(sample.note_date, QStringLiteral("caption"))));
    footer->addStretch();
    QLabel* lock = label(GLYPHS[QStringLiteral("lock")], QStringLiteral("warning"));
    lock->setProperty("glyph", QStringLiteral("noteLock"));
    footer->addWidget(lock);
    note_column->addLayout(footer);
    card->content_layout()->addWidget(note);
    return card;
}

// Starts again from base_ on each call, so no field of the visitor shown before is carried over.
void CustomerProfilePage::set_visitor(const QJsonObject& visitor) {
    visitor_ = base_;
    for (auto it = visitor.begin(); it != visitor.end(); ++it) {
        // A given key replaces the base value even when it is empty. That is why `field` looks
        // into base_ a second time: a base phone under a given phone of "" is shown after all.
        visitor_.insert(it.key(), it.value());
    }
    // An empty field falls back on the base record (the sample visitor in
    // demo mode); a real visitor's missing values read "—" instead of
    // someone else's.
    auto field = [&](const char* key, const QString& fallback) {
        return text_or(visitor_.value(QLatin1String(key)),
                       text_or(base_.value(QLatin1String(key)), fallback));
    };
    const QString name = field("name", texts::CUSTOMER);
    const QString phone = field("phone", texts::NONE);
    const QString email = field("email", texts::NONE);
    const bool online = flag(visitor_, QStringLiteral("online"), false);
    // The default of true is not seen on screen: without the key the badge is hidden further down.
    const bool verified = flag(visitor_, QStringLiteral("verified"), true);

    name_label_->setText(safe_plain_text(name));
    // The direction is judged from the text as displayed, and again for each visitor, as one name
    // may be Persian and the next Latin. `leading` comes after it, so that the side stays the same
    // for both.
    apply_text_direction(name_label_, name_label_->text());
    leading(name_label_);
    phone_label_->setText(safe_plain_text(phone));
    email_label_->setText(safe_plain_text(email));

    verified_badge_->setText(verified ? texts::VERIFIED : texts::NOT_VERIFIED);
    // Only a record that says so is marked either way.
    verified_badge_->setVisible(visitor_.contains(QStringLiteral("verified")));

    online_label_->setText(online ? texts::ONLINE : texts::OFFLINE);
    restyle(online_label_, "online", online);
    online_dot_->set_color(QLatin1String(online ? SUCCESS : FAINT));

    avatar_->set_name(name);
    avatar_->set_online(online);
    // Passed on for each visitor, with or without a picture in the record, so that the address of
    // an earlier one is replaced.
    avatar_->set_image_url(truthy_text(visitor_.value(QStringLiteral("avatar"))));
}
