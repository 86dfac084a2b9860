#pragma once

// The chat page's AI panel: shown and hidden by the operator, and filled
// for the open conversation whenever it is shown or another conversation
// opens while it is. Summary and suggestion start together and land
// independently, each in its own place, and only while their conversation
// is still the open one.

#include "app/requests/server_request.h"

#include <QJsonValue>
#include <QObject>
#include <functional>

class AIAssistantPanel;
class MobileApiClient;

class AIAssistant : public QObject {
    Q_OBJECT
public:
    AIAssistant(MobileApiClient& api, AIAssistantPanel& panel, QObject* page,
                std::function<void(const QString& message)> auth_failed,
                std::function<qint64()> conversation_id);

    // Hidden: show and load. Shown: hide (the texts stay for next time).
    void toggle();
    bool is_open() const;
    // Both texts for the open conversation (nothing without one).
    void load();
    // A conversation was opened: fresh texts when the panel is shown.
    void conversation_opened();

Q_SIGNALS:
    // The panel was shown or hidden (the toggle or its own close button).
    void shown_changed(bool shown);

private:
    void show_summary(const QJsonValue& reply);
    void show_suggestion(const QJsonValue& reply);

    MobileApiClient& api_;
    AIAssistantPanel& panel_;
    std::function<qint64()> conversation_id_;
    ServerRequest summary_request_;
    ServerRequest suggestion_request_;
};
