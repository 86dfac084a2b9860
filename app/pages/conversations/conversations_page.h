#pragma once

// The operator's inbox. For now only its title and its reload against the
// server; the list itself comes with the page's own work.

#include "app/pages/common/page_request.h"

#include <QJsonObject>
#include <QWidget>

class AppState;
class MobileApiClient;

class ConversationsPage : public QWidget {
    Q_OBJECT
public:
    ConversationsPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);

    // One reload of the list; a reload already running swallows the call.
    void refresh();

Q_SIGNALS:
    void open_conversation(const QJsonObject& conversation);
    void auth_failed(const QString& message);
    void notification_clicked();

private:
    MobileApiClient& api_;
    AppState& state_;
    PageRequest load_;
};
