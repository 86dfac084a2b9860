#pragma once

// The chat page's header actions, quick and canned replies, AI panel,
// attachments and voice messages, hooked onto the page it is given.

#include "app/config.h"

#include <QObject>

class AIAssistant;
class AIAssistantPanel;
class AttachmentUpload;
class ChatPage;
class ConversationActions;
class MobileApiClient;
class VoiceMessageFlow;

class ChatPageHelpers : public QObject {
    Q_OBJECT
public:
    ChatPageHelpers(MobileApiClient& api, ChatPage& page, QString root = project_root());

private:
    AIAssistantPanel* panel_ = nullptr;
    AIAssistant* assistant_ = nullptr;
    ConversationActions* actions_ = nullptr;
    AttachmentUpload* upload_ = nullptr;
    VoiceMessageFlow* voice_ = nullptr;
};
