#pragma once

// The chat page's AI panel: shown and hidden by the operator, and filled
// for the open conversation whenever it is shown or another conversation
// opens while it is. Summary and suggestion start together and land
// independently, each in its own place, and only while their conversation
// is still the open one.

#include "app/requests/server_request.h"

#include <QJsonValue>
#include <QObject>

class AIAssistantPanel;
class OpenConversation;

class AIAssistant : public QObject {
    Q_OBJECT
public:
    AIAssistant(OpenConversation& conversation, AIAssistantPanel& panel, QObject* parent);

    // Hidden: show and load. Shown: hide (the texts stay for next time).
    void toggle();
    bool is_open() const;
    // Both texts for the open conversation (nothing without one).
    void load();

Q_SIGNALS:
    // The panel was shown or hidden (the toggle or its own close button).
    void shown_changed(bool shown);

private:
    void show_summary(const QJsonValue& reply);
    void show_suggestion(const QJsonValue& reply);

    OpenConversation& conversation_;
    AIAssistantPanel& panel_;
    ServerRequest summary_request_;
    ServerRequest suggestion_request_;
};
