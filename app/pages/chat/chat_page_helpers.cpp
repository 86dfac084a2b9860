/*
 * Creates the chat page's helpers once, in the constructor, and joins them to the page with
 * signals and small callbacks. The callbacks ask the page for its conversation id, opening state
 * and last message id each time they run, so the answers are current. The order of construction
 * matters: the actions take the assistant and the voice flow takes the upload, so each comes after
 * what it uses.
 */
#include "app/pages/chat/chat_page_helpers.h"

#include "app/models/message_record.h"
#include "app/pages/chat/ai_assistant.h"
#include "app/pages/chat/ai_assistant_panel.h"
#include "app/pages/chat/attachment_upload.h"
#include "app/pages/chat/chat_failure_route.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/conversation_actions.h"
#include "app/pages/chat/message_composer.h"
#include "app/pages/chat/voice_message_flow.h"

#include <QVBoxLayout>

// The page is also the QObject parent, so this object is deleted with it at the latest.
ChatPageHelpers::ChatPageHelpers(MobileApiClient& api, ChatPage& page, QString root)
    : QObject(&page) {
    QVBoxLayout* host = page.assistant_host();
    panel_ = new AIAssistantPanel(host->parentWidget());
    host->addWidget(panel_);
    assistant_ = new AIAssistant(
        api, *panel_, &page, [&page](const QString& message) { Q_EMIT page.auth_failed(message); },
        [&page] { return page.conversation_id(); });
    // Shows or hides the widget around the host layout, not just the panel, so whatever else sits
    // in that widget goes with it.
    connect(assistant_, &AIAssistant::shown_changed, host->parentWidget(), &QWidget::setVisible);
    connect(&page, &ChatPage::conversation_opened, assistant_, &AIAssistant::conversation_opened);

    actions_ = new ConversationActions(api, page, *assistant_);

    MessageComposer* composer = page.composer();
    upload_ =
        new AttachmentUpload(api, &page, chat_failure_route(page),
                             {.conversation_id = [&page] { return page.conversation_id(); },
                              .opening = [&page] { return page.opening(); },
                              .next_local_id =
                                  [&page] {
                                      // Raised first, then read back: with a last id of 41 the
                                      // upload gets 42, and the next call gets 43.
                                      page.raise_last_id(page.last_id() + 1);
                                      return page.last_id();
                                  },
                              .show_message =
                                  [&page](const QJsonObject& message) {
                                      page.append_message(message);
                                      // Local ids handed out later must lie beyond the id of the
                                      // message just shown.
                                      page.raise_last_id(message_id(message));
                                      page.scroll_to_bottom();
                                  },
                              .set_busy = [composer](bool busy) { composer->set_busy(busy); }});
    voice_ = new VoiceMessageFlow(&page, *upload_,
                                  {.start_recording = [composer] { composer->start_recording(); },
                                   .stop_recording = [composer] { composer->stop_recording(); }},
                                  std::move(root));
    connect(composer, &MessageComposer::attachment_requested, upload_,
            &AttachmentUpload::choose_file);
    connect(composer, &MessageComposer::audio_requested, voice_, &VoiceMessageFlow::toggle);
}
