/*
 * Assembles the chat page and wires its parts to the one open conversation it is given. The
 * constructor runs build, which creates the widgets and helpers, then bind, which connects the
 * conversation's signals to them, and finally draws the state the conversation already has. From
 * there, user input goes from the composer or a drop to the conversation or the upload, and
 * results come back as signals that redraw the header, timeline, typing line or draft. A timer
 * polls for news while the page is visible and a conversation is open; an id of 0 stands for none
 * open.
 */
#include "app/pages/chat/chat_page.h"

#include "app/conversation/open_conversation.h"
#include "app/data/demo/sample_values.h"
#include "app/diagnostics/probe.h"
#include "app/models/message_model.h"
#include "app/pages/chat/ai_assistant.h"
#include "app/pages/chat/ai_assistant_panel.h"
#include "app/pages/chat/attachment_upload.h"
#include "app/pages/chat/canned_reply_popup.h"
#include "app/pages/chat/chat_header.h"
#include "app/pages/chat/chat_texts.h"
#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/conversation_actions.h"
#include "app/pages/chat/conversation_search.h"
#include "app/pages/chat/conversation_search_bar.h"
#include "app/pages/chat/message_composer.h"
#include "app/pages/chat/voice_message_flow.h"
#include "app/pages/common/keyboard_shortcuts.h"
#include "app/styles/restyle.h"
#include "app/utils/layout_keys.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/loading_bar.h"
#include "app/widgets/messages/message_view.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

using namespace chat_texts;

namespace {

// The composer's message type for notes; an empty string is the ordinary mode.
const QString NOTE_MODE = QStringLiteral("note");

// Scroll bar value at or below which older messages are requested, so loading begins just before
// the top is reached.
constexpr int HISTORY_THRESHOLD = 5;

} // namespace

ChatPage::ChatPage(OpenConversation& conversation, QWidget* parent)
    : QWidget(parent)
    , conversation_(conversation) {
    setAcceptDrops(true);
    // Must come before bind, which connects to the loading bar, timeline and composer made here.
    build();
    bind();
    // The timer is set up but not started; showEvent or the opened signal does that.
    poll_timer_.setInterval(conversation_.config().message_poll_ms);
    connect(&poll_timer_, &QTimer::timeout, this, &ChatPage::poll);
    // The conversation may have been opened before the page was built.
    redraw_header();
    show_draft();
    show_typing(conversation_.typing());
    loading_bar_->set_loading(conversation_.loading_messages());
}

ChatPage::~ChatPage() = default;

void ChatPage::build() {
    const AppConfig& config = conversation_.config();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 10, 24, 18);
    column->setSpacing(10);

    header_ = new ChatHeader(config, this);
    column->addWidget(header_);
    loading_bar_ = new LoadingBar(this);
    loading_bar_->setObjectName(QStringLiteral("chatLoadingBar"));
    column->addWidget(loading_bar_);

    auto* body = new QHBoxLayout;
    body->setSpacing(10);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("conversationCard"));
    card->setProperty("card", true);
    auto* card_column = new QVBoxLayout(card);
    card_column->setContentsMargins(10, 10, 10, 10);
    card_column->setSpacing(7);

    auto* search_bar = new ConversationSearchBar(card);
    card_column->addWidget(search_bar);

    timeline_ = new MessageView(config, card);
    timeline_->setObjectName(QStringLiteral("timeline"));
    timeline_->setAccessibleName(TIMELINE);
    // The timeline draws straight from the conversation's own message model, so changes to the
    // messages need no copying by the page.
    timeline_->set_model(&conversation_.messages());
    show_date();
    card_column->addWidget(timeline_, 1);

    typing_ = label(QString(), QStringLiteral("typing"), card);
    typing_->setObjectName(QStringLiteral("typingLine"));
    typing_->hide();
    card_column->addWidget(typing_);

    auto* quick = new QWidget(card);
    quick->setObjectName(QStringLiteral("quickReplyRow"));
    // Stays empty here; the layout is handed to ConversationActions below.
    auto* quick_replies = new QHBoxLayout(quick);
    quick_replies->setContentsMargins(0, 0, 0, 0);
    quick_replies->setSpacing(7);
    card_column->addWidget(quick);

    composer_ = new MessageComposer(card);
    card_column->addWidget(composer_);

    auto* assistant_host = new QWidget(this);
    assistant_host->setObjectName(QStringLiteral("assistantHost"));
    auto* assistant_column = new QVBoxLayout(assistant_host);
    assistant_column->setContentsMargins(0, 0, 0, 0);
    // A hidden widget takes no room in the layout, so the card has the full width until the
    // assistant reports that it is shown.
    assistant_host->hide();
    body->addWidget(assistant_host);
    body->addWidget(card, 1);
    column->addLayout(body, 1);

    // The page's parts: the AI panel beside the conversation, the header's
    // actions and the quick replies, attachments and voice messages.
    auto* panel = new AIAssistantPanel(assistant_host);
    assistant_column->addWidget(panel);
    auto* assistant = new AIAssistant(conversation_, *panel, this);
    connect(assistant, &AIAssistant::shown_changed, assistant_host, &QWidget::setVisible);
    // Like a canned reply, the suggestion replaces the typed text.
    connect(panel, &AIAssistantPanel::suggestion_used, composer_, &MessageComposer::set_text);
    auto* actions = new ConversationActions(conversation_, *header_, *composer_, *quick_replies,
                                            *assistant, this);
    connect(actions, &ConversationActions::profile_requested, this, &ChatPage::profile_requested);
    connect(actions, &ConversationActions::ticket_requested, this, &ChatPage::ticket_requested);
    auto* toggle_status = new LayoutShortcut(shortcuts::TOGGLE_STATUS.keys, this);
    connect(toggle_status, &LayoutShortcut::activated, actions,
            &ConversationActions::toggle_status);
    auto* note_mode = new LayoutShortcut(shortcuts::NOTE_MODE.keys, this);
    connect(note_mode, &LayoutShortcut::activated, this, [this] {
        // Switches both ways: from note mode back to ordinary, and from any other mode to note.
        composer_->set_message_type(composer_->message_type() == NOTE_MODE ? QString() : NOTE_MODE);
    });
    // Opening a conversation puts the keys in the reply field.
    setFocusProxy(composer_);
    // The upload reaches the composer through this callback alone, so it needs to know nothing of
    // the composer's type.
    auto* upload =
        new AttachmentUpload(conversation_, this, [this](bool busy) { composer_->set_busy(busy); });
    // Needs the upload made above, which it is given by reference. The two callbacks let it switch
    // the composer's recording state.
    auto* voice = new VoiceMessageFlow(this, *upload,
                                       {.start_recording = [this] { composer_->start_recording(); },
                                        .stop_recording = [this] { composer_->stop_recording(); }});
    // The page, not the card, is the host: the list can then float over the timeline without being
    // clipped by the card, and the field still lies inside its host, as the popup's placement
    // requires.
    auto* canned = new CannedReplyPopup(conversation_, *composer_->text_edit(), this);
    connect(canned, &CannedReplyPopup::chosen, composer_, &MessageComposer::set_text);
    connect(composer_, &MessageComposer::attachment_requested, upload,
            &AttachmentUpload::choose_file);
    connect(composer_->text_edit(), &ComposerTextEdit::attachments_pasted, upload,
            &AttachmentUpload::take);
    // Kept for dropEvent, which passes dropped files to the same queue as pasted ones.
    upload_ = upload;
    connect(composer_, &MessageComposer::audio_requested, voice, &VoiceMessageFlow::toggle);
    connect(composer_, &MessageComposer::discard_requested, voice, &VoiceMessageFlow::discard);

    connect(header_, &ChatHeader::back_clicked, this, &ChatPage::back_requested);
    connect(header_, &ChatHeader::avatar_clicked, this,
            [this] { Q_EMIT profile_requested(conversation_.profile_visitor()); });
    connect(composer_, &MessageComposer::send_requested, this, &ChatPage::send);
    // This fires for each new value in the range, so a slow scroll from 5 to 0 can call
    // load_history six times.
    connect(timeline_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value <= HISTORY_THRESHOLD) {
            conversation_.load_history();
        }
    });
    // At the very top the scroll bar's value no longer changes and valueChanged stays silent; a
    // further pull upwards asks for history through this signal instead.
    connect(timeline_, &MessageView::top_overscrolled, &conversation_,
            &OpenConversation::load_history);

    search_ = new ConversationSearch(conversation_, *timeline_, *search_bar, this);
    auto* find = new LayoutShortcut(shortcuts::SEARCH.keys, this, Qt::WidgetWithChildrenShortcut);
    connect(find, &LayoutShortcut::activated, search_, &ConversationSearch::open);
    // Esc in the field closes the bar by itself; this one is for the rest
    // of the page while the bar is open.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WidgetWithChildrenShortcut);
    // Enabled just while the search is open. Left on, the shortcut would take Esc before
    // keyPressEvent could use it to leave note mode.
    close->setEnabled(false);
    connect(close, &QShortcut::activated, search_, &ConversationSearch::close);
    connect(search_, &ConversationSearch::open_changed, close, &QShortcut::setEnabled);
}

// Uses the page as context for its lambdas, so Qt drops those connections when the page is
// destroyed, even if the conversation lives on.
void ChatPage::bind() {
    OpenConversation* c = &conversation_;
    connect(c, &OpenConversation::opened, this, [this] {
        redraw_header();
        show_date();
        show_draft();
        // If the page is hidden now, showEvent starts the timer later. Starting a running timer
        // begins its interval afresh, so a newly opened conversation gets a full interval before
        // its first poll.
        if (isVisible() && conversation_.id() != 0) {
            poll_timer_.start();
        }
    });
    connect(c, &OpenConversation::changed, this, &ChatPage::redraw_header);
    connect(c, &OpenConversation::typing_changed, this, &ChatPage::show_typing);
    connect(c, &OpenConversation::loading_changed, loading_bar_, &LoadingBar::set_loading);
    connect(
        c, &OpenConversation::messages_arrived, this,
        [this](const QList<QJsonObject>& messages) { probe_messages_added(timeline_, messages); });
    connect(c, &OpenConversation::first_loaded, this, [this] {
        // The unread position has to be set before show_unread can bring it into view.
        timeline_->set_unread_from(conversation_.unread_from());
        timeline_->show_unread();
    });
    // Others' messages leave the view where the operator reads.
    connect(c, &OpenConversation::latest_added, timeline_, &MessageView::scroll_to_bottom);
    connect(c, &OpenConversation::sending_changed, composer_, &MessageComposer::set_busy);
    // Sending may end after the operator has moved on. If conversation 7 reports success while 9
    // is open, the composer is released but the text written for 9 stays.
    connect(c, &OpenConversation::sent, this, [this](qint64 conversation_id) {
        // The field shows another conversation's draft once that one is open.
        composer_->set_busy(false);
        if (conversation_id == conversation_.id()) {
            composer_->clear_after_send();
        }
    });
    // Text and mode are stored together on each edit, so show_draft can restore both when the
    // conversation is opened again.
    connect(composer_, &MessageComposer::edited, this, [this] {
        conversation_.keep_draft(Draft{composer_->text(), composer_->message_type()});
    });
    connect(c, &OpenConversation::failed, this, &ChatPage::show_failure);
}

void ChatPage::redraw_header() {
    header_->redraw(conversation_.record(), conversation_.id());
}

// The sample conversation's messages all fall on one day; a live
// timeline's pill keeps its own text.
void ChatPage::show_date() {
    // Without a sample date the timeline is left untouched. This runs from build and again on each
    // opening.
    if (const std::optional<QDate> day = SampleValues(conversation_.config()).conversation_date()) {
        timeline_->set_fixed_date(*day);
    }
}

// Each conversation's composer text and mode are its own.
void ChatPage::show_draft() {
    const Draft draft = conversation_.draft();
    composer_->show_draft(draft.text, draft.mode);
}

// An empty text means nobody is typing and hides the line.
void ChatPage::show_typing(const QString& text) {
    if (typing_->text() != text) {
        typing_->setText(text);
        apply_text_direction(typing_, text);
        // Sets a property for the stylesheet, which can then style right-to-left text differently.
        restyle(typing_, "rightToLeft", contains_rtl(text));
    }
    // Outside the comparison above, so the visibility is right even when the text has not changed.
    typing_->setVisible(!text.isEmpty());
}

// Nothing is cleared on success either: that waits for the sent signal, so a message that fails
// later is still in the field.
void ChatPage::send(const QString& text, const QString& message_type) {
    // The text stays in the composer: the operator learns why and keeps it.
    if (!conversation_.send(text, message_type)) {
        // A refused send has two explanations here: no conversation is open, or an earlier message
        // is still on its way.
        show_failure(conversation_.id() == 0 ? NO_CONVERSATION_TO_SEND : STILL_SENDING);
    }
}

void ChatPage::show_failure(const QString& text) {
    show_message_box(this, QMessageBox::Warning, BOX_TITLE, text);
}

void ChatPage::poll() {
    if (isVisible()) {
        conversation_.poll();
    }
}

// Starting the timer does not poll at once; the first poll comes one interval after the page
// appears.
void ChatPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (conversation_.id() != 0) {
        poll_timer_.start();
    }
}

// Files and pictures dropped anywhere on the conversation are uploaded; the
// composer takes those dropped on it itself.
void ChatPage::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends move and drop events to a widget that accepted the enter event, so entering applies
    // the same test as moving.
    dragMoveEvent(event);
}

void ChatPage::dragMoveEvent(QDragMoveEvent* event) {
    // With no conversation open, or nothing usable in the data, the event is not accepted and the
    // cursor shows that a drop is not possible here.
    if (conversation_.id() != 0 && !pasted_attachments(*event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void ChatPage::dropEvent(QDropEvent* event) {
    // The data is read again because the drag events keep nothing of what they found.
    const PastedAttachments dropped = pasted_attachments(*event->mimeData());
    if (!dropped.empty()) {
        event->acceptProposedAction();
        upload_->take(dropped);
    }
}

void ChatPage::keyPressEvent(QKeyEvent* event) {
    // An Esc no control took leaves note mode first; else the window goes back.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        composer_->message_type() == NOTE_MODE) {
        composer_->set_message_type(QString());
        // Accepting without calling the base class ends the key here; passed on, it would reach
        // the parent and also go back.
        event->accept();
        return;
    }
    // The base class ignores keys it has no use for, which lets them travel on to the parent
    // widget.
    QWidget::keyPressEvent(event);
}

void ChatPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The counterpart of showEvent: a hidden page makes no requests for new messages.
    poll_timer_.stop();
}
