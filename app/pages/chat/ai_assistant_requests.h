#pragma once

// Fetches the AI panel's two texts for the open conversation: summary and
// suggestion start together and land independently, each in its own place,
// and only while their conversation is still the open one.

#include "app/pages/common/page_request.h"

#include <QJsonValue>
#include <functional>

class AIAssistantPanel;
class MobileApiClient;

class AIAssistantRequests {
public:
    AIAssistantRequests(MobileApiClient& api, AIAssistantPanel& panel, QObject* page,
                        std::function<void(const QString& message)> auth_failed,
                        std::function<qint64()> conversation_id);

    // Both texts for the open conversation (nothing without one).
    void load();

private:
    void show_summary(const QJsonValue& reply);
    void show_suggestion(const QJsonValue& reply);

    MobileApiClient& api_;
    AIAssistantPanel& panel_;
    std::function<qint64()> conversation_id_;
    PageRequest summary_request_;
    PageRequest suggestion_request_;
};
