/*
 * Builds the header's widgets once with placeholder values, then brings them up to date from a
 * conversation's JSON record on each redraw. The small helpers compare the shown text with the new
 * one before setting it, so repeated redraws with the same record leave those texts alone. The
 * channel badge is the exception to updating in place: it is replaced by a new widget, and
 * channel_key_ records which channel the present one shows. Clicks on Back and the avatar leave as
 * signals, while the action buttons are handed out through accessors for others to connect.
 */
#include "app/pages/chat/chat_header.h"

#include "app/pages/chat/chat_texts.h"
#include "app/pages/common/keyboard_shortcuts.h"
#include "app/readers/conversation_record.h"
#include "app/readers/json_values.h"
#include "app/styles/restyle.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace chat_texts;

namespace {

// Tooltip and accessible name follow the text, so they are set under the same check. The variant
// is passed on each time, because it is not part of that comparison.
void set_button(ActionButton* button, const QString& text, const QString& variant) {
    if (button->text() != text) {
        button->setText(text);
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
    restyle(button, "variant", variant);
}

void set_label(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
        // The direction depends on the content, so it is worked out again whenever the text
        // changes.
        apply_text_direction(label, text);
    }
}

// Badges keep their centred text.
void set_badge(Badge* badge, const QString& text) {
    if (badge->text() != text) {
        badge->setText(text);
    }
}

// Room between the buttons and the identity block.
constexpr int IDENTITY_GAP = 16;

// A missing or unknown priority reads as none.
QString priority_text(const QString& priority) {
    if (priority == QLatin1String("low")) {
        return PRIORITY_LOW;
    }
    if (priority == QLatin1String("medium")) {
        return PRIORITY_MEDIUM;
    }
    if (priority == QLatin1String("high")) {
        return PRIORITY_HIGH;
    }
    return PRIORITY_NONE;
}

} // namespace

ChatHeader::ChatHeader(const AppConfig& config, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("conversationHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    // Made in reading order, which Tab follows: Back and the visitor at the
    // right, then the actions towards the left.
    back_ = new IconButton(QStringLiteral("back"), BACK, false, this);
    back_->setObjectName(QStringLiteral("backButton"));
    avatar_ = new Avatar(VISITOR, 42, false, std::nullopt, this, config);
    avatar_->setObjectName(QStringLiteral("visitorAvatar"));

    auto* identity = new QVBoxLayout;
    identity->setSpacing(1);
    auto* name_row = new QHBoxLayout;
    // A long name is cut at its end with "…", as in the inbox row, and
    // shows whole as its tooltip.
    name_ = elided_label(VISITOR, QStringLiteral("cardTitle"), this);
    name_->setObjectName(QStringLiteral("visitorName"));
    online_ = new Badge(OFFLINE, QStringLiteral("gray"), this);
    online_->setObjectName(QStringLiteral("onlineBadge"));
    name_row->addWidget(name_);
    name_row->addWidget(online_);
    // The stretch takes the spare width, which keeps the badge next to the name instead of at the
    // far edge.
    name_row->addStretch();
    // Kept as a member because redraw swaps the channel badge inside this layout.
    state_row_ = new QHBoxLayout;
    // The key must name the channel the badge was built with, since redraw compares against it to
    // decide on a replacement.
    channel_key_ = QStringLiteral("whatsapp");
    channel_ = new ChannelBadge(channel_key_, true, this);
    channel_->setObjectName(QStringLiteral("channelBadge"));
    reference_ = new Badge(QStringLiteral("#C-0"), QStringLiteral("softBlue"), this);
    reference_->setObjectName(QStringLiteral("referenceBadge"));
    status_ = new Badge(OPEN, QStringLiteral("green"), this);
    status_->setObjectName(QStringLiteral("statusBadge"));
    assignee_ = elided_label(ASSIGNEE + UNASSIGNED, QStringLiteral("caption"), this);
    assignee_->setObjectName(QStringLiteral("assigneeLabel"));
    state_row_->addWidget(channel_);
    state_row_->addWidget(reference_);
    state_row_->addWidget(status_);
    state_row_->addWidget(assignee_);
    state_row_->addStretch();
    identity->addLayout(name_row);
    identity->addLayout(state_row_);

    priority_ =
        new ActionButton(PRIORITY + PRIORITY_NONE, std::nullopt, QStringLiteral("secondary"), this);
    priority_->setObjectName(QStringLiteral("priorityButton"));
    assign_ = new ActionButton(ASSIGN, QStringLiteral("assign"), QStringLiteral("secondary"), this);
    assign_->setObjectName(QStringLiteral("assignButton"));
    status_button_ = new ActionButton(CLOSE, std::nullopt, QStringLiteral("dangerOutline"), this);
    status_button_->setObjectName(QStringLiteral("statusButton"));
    more_ = new IconButton(QStringLiteral("more"), MORE, false, this);
    more_->setObjectName(QStringLiteral("moreButton"));

    // Back and the visitor lead; the conversation's actions close the row.
    row->addWidget(back_);
    row->addWidget(avatar_);
    row->addLayout(identity, 1);
    // However long the name, the badge beside it keeps clear of the buttons.
    row->addSpacing(IDENTITY_GAP);
    row->addStretch();
    row->addWidget(priority_);
    row->addWidget(assign_);
    row->addWidget(status_button_);
    row->addWidget(more_);

    shortcuts::set_tooltip_with_keys(back_, BACK, shortcuts::BACK.keys);
    connect(back_, &QToolButton::clicked, this, &ChatHeader::back_clicked);
    connect(avatar_, &Avatar::clicked, this, &ChatHeader::avatar_clicked);
}

// Takes the whole record each time; fields it lacks fall back to defaults, so nothing from a
// previously shown conversation stays behind.
void ChatHeader::redraw(const QJsonObject& conversation, qint64 conversation_id) {
    // Polls redraw the header every few seconds; only what changed is touched.
    const QString name = text_or(conversation.value(QLatin1String("visitor_name")), VISITOR);
    const bool online = is_json_true(conversation.value(QLatin1String("visitor_online")));
    set_label(name_, safe_plain_text(name));
    const QString avatar_name = plain_text_content(name);
    if (avatar_->name() != avatar_name) {
        avatar_->set_name(avatar_name);
    }
    if (avatar_->online() != online) {
        avatar_->set_online(online);
    }
    avatar_->set_image_url(visitor_avatar(conversation));

    set_badge(online_, online ? ONLINE : OFFLINE);
    restyle(online_, "badge", online ? QStringLiteral("green") : QStringLiteral("gray"));

    // The fallback equals the constructor's key, so a record without a channel keeps the first
    // badge.
    const QString channel =
        text_or(conversation.value(QLatin1String("channel")), QStringLiteral("whatsapp"));
    if (channel != channel_key_) {
        auto* channel_badge = new ChannelBadge(channel, true, this);
        channel_badge->setObjectName(QStringLiteral("channelBadge"));
        // replaceWidget hands back the layout item of the old badge, which the caller owns and
        // must delete. The old badge itself is not deleted by the layout and remains a child of
        // the header, hence deleteLater below.
        delete state_row_->replaceWidget(channel_, channel_badge);
        channel_->deleteLater();
        // Both members must move on together; otherwise the next redraw would try to replace a
        // badge that has already left the layout, or build a new one each time.
        channel_ = channel_badge;
        channel_key_ = channel;
    }

    // Without a ticket_id the reference is made from the id: conversation 42 shows "#C-42".
    set_badge(reference_,
              safe_plain_text(text_or(conversation.value(QLatin1String("ticket_id")),
                                      QStringLiteral("#C-") + QString::number(conversation_id))));

    // Any status other than "closed" is shown as open.
    const bool closed = conversation_status(conversation) == QLatin1String("closed");
    set_badge(status_, closed ? CLOSED : OPEN);
    restyle(status_, "badge", closed ? QStringLiteral("gray") : QStringLiteral("green"));
    // The badge states the present status, while the button offers the change away from it.
    if (closed) {
        set_button(status_button_, REOPEN, QStringLiteral("secondary"));
    } else {
        set_button(status_button_, CLOSE, QStringLiteral("dangerOutline"));
    }
    // Has to follow set_button, which replaces the tooltip with the bare text whenever the text
    // changes and so would drop the keys.
    shortcuts::set_tooltip_with_keys(status_button_, status_button_->text(),
                                     shortcuts::TOGGLE_STATUS.keys);

    const QString assignee = text_or(conversation.value(QLatin1String("assigned_name")));
    // An empty name and a missing one both read as unassigned.
    set_label(assignee_, ASSIGNEE + (assignee.isEmpty() ? UNASSIGNED : safe_plain_text(assignee)));

    const QString priority = conversation_priority(conversation);
    // Just "high" gets the danger outline; low, medium and none share the secondary look and
    // differ by their text.
    set_button(priority_, PRIORITY + priority_text(priority),
               priority == QLatin1String("high") ? QStringLiteral("dangerOutline")
                                                 : QStringLiteral("secondary"));
}
