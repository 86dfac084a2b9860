/*
 * Turns presses on the header's buttons and the reply chips into menus, server requests and
 * composer text. A menu is built from the conversation's record at the moment it opens, and its
 * entries lead to the methods that check the choice and start a request. Status, assignee and
 * priority each have a request object of their own, and hold() ties the matching button to the run
 * of its request. Besides those requests, the only state that changes here is
 * assign_menu_waiting_, which carries a press on the assign button over until the members arrive.
 */
#include "app/pages/chat/conversation_actions.h"

#include "app/conversation/open_conversation.h"
#include "app/pages/chat/ai_assistant.h"
#include "app/pages/chat/chat_header.h"
#include "app/pages/chat/message_composer.h"
#include "app/readers/conversation_record.h"
#include "app/readers/json_values.h"
#include "app/readers/member_records.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/action_button.h"
#include "app/widgets/common/choice_menu.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/keyboard_focus.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

const QString PROFILE = QStringLiteral("پروفایل مشتری");
const QString TICKET = QStringLiteral("جزئیات تیکت");
const QString NOTE = QStringLiteral("افزودن یادداشت داخلی");
const QString SHOW_ASSISTANT = QStringLiteral("نمایش دستیار هوش مصنوعی");
const QString HIDE_ASSISTANT = QStringLiteral("پنهان کردن دستیار هوش مصنوعی");
const QString ASSIGN_TO_ME = QStringLiteral("اختصاص به من");
const QString UNASSIGN = QStringLiteral("لغو تخصیص");
const QString NO_MEMBERS = QStringLiteral("هیچ عضوی در فضای کاری وجود ندارد");
const QString MEMBER = QStringLiteral("اپراتور");
const QString ONLINE_SUFFIX = QStringLiteral("  (آنلاین)");
const QString CANNED_MORE = QStringLiteral("پاسخ‌های آماده بیشتر");
// In font-metric pixels, for one part of an entry. A canned reply with both parts may take 140 for
// the code, the gap, and 420 for the message.
constexpr int MENU_TEXT_WIDTH = 420;
// Between a canned reply's short code and its text.
const QString CANNED_GAP = QStringLiteral("    ");
const QStringList QUICK_REPLIES{QStringLiteral("سلام، درخواست شما ثبت شد"),
                                QStringLiteral("لطفاً شماره سفارش را ارسال کنید")};

// One entry of the priority menu: the word compared with the record and sent on, and the label
// shown for it.
struct Priority {
    const char* value;
    QString label;
};
// The menu lists these in this order. Each value has to be a lower-case word that
// is_priority_word() accepts, or choose_priority() drops the choice without a request.
const QList<Priority> PRIORITIES{{"high", QStringLiteral("زیاد")},
                                 {"medium", QStringLiteral("متوسط")},
                                 {"low", QStringLiteral("کم")},
                                 {"none", QStringLiteral("بدون اولویت")}};

// Server text in a menu entry: isolated, its "&" kept, and cut with "…"
// at its own end when wider than `width`, so a long canned reply or name
// does not stretch the menu across the screen.
QString menu_part(const QString& plain, const QFontMetrics& metrics, int width) {
    // The text is cut before each "&" is doubled, so the width is measured on what is drawn and no
    // pair is split. "A & B" becomes "A && B", which the menu shows as "A & B".
    return display_text(metrics.elidedText(plain, Qt::ElideRight, width))
        .replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "shortcode    message", blanks trimmed off the ends of the whole entry.
QString canned_entry(const QJsonObject& record, const QFontMetrics& metrics) {
    QString code = plain_text_content(record.value(QLatin1String("shortcode")));
    QString message = plain_text_content(record.value(QLatin1String("message")));
    // The trimmed copies only decide whether a part is blank. Past both checks, each part holds at
    // least one visible character.
    if (code.trimmed().isEmpty()) {
        return menu_part(message.trimmed(), metrics, MENU_TEXT_WIDTH);
    }
    if (message.trimmed().isEmpty()) {
        return menu_part(code.trimmed(), metrics, MENU_TEXT_WIDTH);
    }
    // Both loops rely on the checks above: they stop at a visible character and so never reach
    // front() or back() of an empty string. The code " hi " and the message " ok " become "hi "
    // and " ok", keeping the blanks that face the gap.
    while (code.front().isSpace()) {
        code.remove(0, 1);
    }
    while (message.back().isSpace()) {
        message.chop(1);
    }
    // The parts are cut separately, so a long message cannot push the code out of the entry.
    return menu_part(code, metrics, MENU_TEXT_WIDTH / 3) + CANNED_GAP +
           menu_part(message, metrics, MENU_TEXT_WIDTH);
}

// The fallback word is not only drawn: show_assign_menu() also hands this name to choose_member(),
// which passes it on with the assignment.
QString member_name(const QJsonObject& member) {
    const QString name = text_or(member.value(QLatin1String("name"))).trimmed();
    return name.isEmpty() ? MEMBER : name;
}

} // namespace

ConversationActions::ConversationActions(OpenConversation& conversation, ChatHeader& header,
                                         MessageComposer& composer, QHBoxLayout& quick_replies,
                                         AIAssistant& assistant, QWidget* page)
    : QObject(page)
    , conversation_(conversation)
    , header_(header)
    , composer_(composer)
    , assistant_(assistant)
    , page_(page)
    , status_request_(this, conversation.route())
    , assign_request_(this, conversation.route())
    , priority_request_(this, conversation.route()) {
    connect(header.more_button(), &QToolButton::clicked, this,
            &ConversationActions::open_more_menu);
    connect(header.status_button(), &QPushButton::clicked, this,
            &ConversationActions::toggle_status);
    connect(header.assign_button(), &QPushButton::clicked, this,
            &ConversationActions::open_assign_menu);
    connect(header.priority_button(), &QPushButton::clicked, this,
            &ConversationActions::open_priority_menu);
    // Members may also arrive without a press on the assign button; the flag keeps the menu from
    // opening by itself then.
    connect(&conversation, &OpenConversation::members_changed, this, [this] {
        if (assign_menu_waiting_) {
            assign_menu_waiting_ = false;
            show_assign_menu();
        }
    });
    // A press made in the previous conversation must not open a menu over the one just opened.
    connect(&conversation, &OpenConversation::opened, this,
            [this] { assign_menu_waiting_ = false; });
    build_quick_replies(quick_replies);
}

QMenu* ConversationActions::new_menu(const QString& name) {
    auto* menu = new QMenu(page_);
    menu->setObjectName(name);
    // The menu deletes itself on closing, so every opening builds a fresh one and no pointer to it
    // is kept.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Entries that cannot be chosen are drawn faint.
    menu->setProperty("dimDisabled", true);
    menu->ensurePolished(); // entries are measured in the menu's own font
    return menu;
}

// `start` is given the callback that frees the button and returns whether a request began; on
// false the button stays as it was. The callback has to run after `start` has returned, because
// the button is held only then.
void ConversationActions::hold(QPushButton* button,
                               const std::function<bool(std::function<void()>)>& start) {
    // The reply can come after the button is gone; the guarded pointer is null by then and the
    // callback does nothing.
    QPointer<QPushButton> held(button);
    const bool started = start([held] {
        if (held) {
            set_held(held, false);
        }
    });
    if (started) {
        set_held(button, true);
    }
}

// More menu

void ConversationActions::open_more_menu() {
    QMenu* menu = new_menu(QStringLiteral("moreMenu"));
    menu->addAction(PROFILE, this,
                    [this] { Q_EMIT profile_requested(conversation_.profile_visitor()); });
    // A copy is sent out, so a receiver still reads the same record if the conversation's own one
    // changes meanwhile.
    menu->addAction(TICKET, this,
                    [this] { Q_EMIT ticket_requested(QJsonObject(conversation_.record())); });
    menu->addSeparator();
    menu->addAction(NOTE, this, [this] { composer_.set_message_type(QStringLiteral("note")); });
    menu->addAction(assistant_.is_open() ? HIDE_ASSISTANT : SHOW_ASSISTANT, this,
                    [this] { assistant_.toggle(); });
    QWidget* button = header_.more_button();
    // popup() returns at once. The entries' handlers run later, after this method has ended, and
    // so capture no locals by reference.
    menu->popup(button->mapToGlobal(button->rect().bottomRight()));
}

// Close and reopen

void ConversationActions::toggle_status() {
    // Id 0 means that no conversation is open.
    if (conversation_.id() == 0) {
        return;
    }
    const bool closed = conversation_status(conversation_.record()) == QLatin1String("closed");
    const QString requested = closed ? QStringLiteral("open") : QStringLiteral("closed");
    // Capturing by reference is fine here because hold() calls this before it returns. The inner
    // callback waits for the reply and therefore owns its copy of `requested`.
    hold(header_.status_button(), [&](std::function<void()> finished) {
        return conversation_.change_status(
            status_request_, requested,
            [requested](const QJsonObject& reply) {
                // Turns the reply into the record field to change, with the requested status
                // passed along.
                return QJsonObject{{QStringLiteral("status"), changed_status(reply, requested)}};
            },
            std::move(finished));
    });
}

// Assign

void ConversationActions::open_assign_menu() {
    // Only a list that has never been loaded is fetched first. Once a load has brought no members,
    // the menu opens with its NO_MEMBERS entry instead of asking again at every press.
    if (conversation_.members().isEmpty() && !conversation_.members_loaded_once()) {
        assign_menu_waiting_ = true;
        conversation_.load_members();
        return;
    }
    show_assign_menu();
}

void ConversationActions::show_assign_menu() {
    QMenu* menu = new_menu(QStringLiteral("assignMenu"));
    const qint64 assigned = assigned_user_id(conversation_.record());
    const qint64 me = conversation_.operator_id();
    QAction* to_me = menu->addAction(
        ASSIGN_TO_ME, this, [this, me] { choose_member(me, conversation_.operator_name()); });
    to_me->setObjectName(QStringLiteral("assignToMe"));
    // Faint when the operator has no positive id or already has the conversation: with operator 7,
    // assignee 7 disables it and assignee 0 enables it.
    to_me->setEnabled(me > 0 && me != assigned);
    if (assigned != 0) {
        menu->addAction(UNASSIGN, this, &ConversationActions::unassign)
            ->setObjectName(QStringLiteral("unassign"));
    }
    menu->addSeparator();
    const QList<QJsonObject>& members = conversation_.members();
    if (members.isEmpty()) {
        menu->addAction(NO_MEMBERS)->setEnabled(false);
    }
    for (const QJsonObject& member : members) {
        const qint64 id = member_id(member);
        const QString name = member_name(member);
        QString text = menu_part(plain_text_content(name), menu->fontMetrics(), MENU_TEXT_WIDTH);
        if (truthy(member.value(QLatin1String("online")))) {
            // Added after the name was cut to width, so a long name cannot push the online mark
            // out.
            text += ONLINE_SUFFIX;
        }
        QAction* action = add_choice(*menu, text, id == assigned);
        connect(action, &QAction::triggered, this, [this, id, name] { choose_member(id, name); });
        // A member without a positive id is listed but cannot be chosen.
        action->setEnabled(id > 0);
    }
    QWidget* button = header_.assign_button();
    menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

// Id 0 is refused here because assign() takes it as nobody; releasing the conversation goes
// through unassign() alone.
void ConversationActions::choose_member(qint64 user_id, const QString& display_name) {
    if (user_id != 0) {
        assign(user_id, display_name);
    }
}

// The server takes user 0 as nobody.
void ConversationActions::unassign() {
    assign(0, QString());
}

// The common path for choosing a member and for releasing the conversation, which passes 0 and an
// empty name. Id and name are copied into the reply callback, which outlives this call.
void ConversationActions::assign(qint64 user_id, const QString& display_name) {
    if (conversation_.id() == 0) {
        return;
    }
    hold(header_.assign_button(), [&](std::function<void()> finished) {
        return conversation_.assign(
            assign_request_, user_id,
            [user_id, display_name](const QJsonObject& reply) {
                return changed_assignee(reply, user_id, display_name);
            },
            std::move(finished));
    });
}

// Priority

void ConversationActions::open_priority_menu() {
    QMenu* menu = new_menu(QStringLiteral("priorityMenu"));
    const QString current = conversation_priority(conversation_.record());
    for (const Priority& p : PRIORITIES) {
        const QString value = QString::fromLatin1(p.value);
        connect(add_choice(*menu, p.label, value == current), &QAction::triggered, this,
                [this, value] { choose_priority(value); });
    }
    QWidget* button = header_.priority_button();
    menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

// Tidies the word first, so " High " counts as "high". Unknown words, a missing conversation and
// the priority already set all end here, leaving requests for real changes only.
void ConversationActions::choose_priority(const QString& value) {
    const QString chosen = value.trimmed().toLower();
    if (!is_priority_word(chosen) || conversation_.id() == 0 ||
        chosen == conversation_priority(conversation_.record())) {
        return;
    }
    hold(header_.priority_button(), [&](std::function<void()> finished) {
        return conversation_.change_priority(priority_request_, chosen, std::move(finished));
    });
}

// Quick and canned replies

void ConversationActions::build_quick_replies(QHBoxLayout& row) {
    // The chips gather at the trailing end, the first one last; the canned
    // replies' button leads.
    for (const QString& text : QUICK_REPLIES) {
        // Created without a parent; the row's layout hands the chip to the widget it lays out,
        // which then owns it.
        auto* chip = new QPushButton(text);
        chip->setObjectName(QStringLiteral("quickReply"));
        chip->setProperty("variant", QStringLiteral("chip"));
        chip->setCursor(Qt::PointingHandCursor);
        apply_text_direction(chip, text);
        connect(chip, &QPushButton::clicked, this, [this, text] { composer_.set_text(text); });
        // Each insertion at 0 goes in front of the last one. With two texts the row ends up as
        // button, stretch, second text, first text.
        row.insertWidget(0, chip);
    }
    row.insertStretch(0);
    auto* more = new IconButton(QStringLiteral("chevron_down"), CANNED_MORE);
    more->setObjectName(QStringLiteral("cannedMore"));
    connect(more, &QToolButton::clicked, this, &ConversationActions::open_canned_menu);
    row.insertWidget(0, more);
}

void ConversationActions::open_canned_menu() {
    QMenu* menu = new_menu(QStringLiteral("cannedMenu"));
    for (const QJsonObject& record : conversation_.canned()) {
        // The composer gets the whole message, while the entry may show it cut, isolated and with
        // "&" doubled.
        const QString message = plain_text_content(record.value(QLatin1String("message")));
        menu->addAction(canned_entry(record, menu->fontMetrics()), this,
                        [this, message] { composer_.set_text(message); });
    }
    QWidget* composer = &composer_;
    menu->popup(composer->mapToGlobal(composer->rect().topRight()));
}
