#pragma once

// The operator's inbox: a header (search, the unread bell, the title, the
// operator's avatar), the hidden search field, five filter tabs with the
// server's counts, an error banner and the list of conversations. The list
// comes in pages: scrolling near its end asks for one more page (a loading
// row stands at the end meanwhile), up to a cap. While shown it reloads
// every page it holds every `conversation_poll_ms`, and whenever the main
// window asks after a live update; one load runs at a time and calls that
// meet it are dropped. The list is a model that keeps the rows a reload
// leaves as they were, so a poll that changes nothing costs next to nothing
// on screen and the scroll position stays.

#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>

class AppState;
class Avatar;
class ConversationDrafts;
class ConversationListModel;
class ConversationListView;
class ConversationTabs;
class MobileApiClient;
class NotificationButton;
class QLabel;
class QLineEdit;
class QTimer;
struct AppConfig;

class ConversationsPage : public QWidget {
    Q_OBJECT
public:
    ConversationsPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);

    // One reload of the list; a reload already running swallows the call,
    // and a hidden page does nothing.
    void refresh();

    // What a load does with its reply; the old rows stay when the reply
    // is unusable.
    void apply_conversations(const QJsonObject& reply);

    // The rows listed now.
    const ConversationListModel& rows() const { return *model_; }
    ConversationListModel& rows() { return *model_; }
    // Rows of conversations with an unsent text say so.
    void show_drafts(const ConversationDrafts& drafts);

Q_SIGNALS:
    // The clicked row's record, with `server_now` when the reply had `now`.
    void open_conversation(const QJsonObject& conversation);
    void auth_failed(const QString& message);
    void notification_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Esc in the search field closes it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* build_header();
    void toggle_search();
    void search_edited(const QString& text);
    void show_banner(const QString& text);
    void refresh_operator();
    void load_more_near_end();

    MobileApiClient& api_;
    AppState& state_;
    const AppConfig& config_;
    ServerRequest load_;
    QString current_filter_ = QStringLiteral("all");
    bool rows_moved_ = false;
    // The tab and search text the pages below belong to.
    QString paged_query_;
    int pages_wanted_ = 1;
    int pages_loaded_ = 0;
    bool has_more_ = false;
    // A page was asked for while a load ran.
    bool more_pending_ = false;
    // Which first conversation the diagnostics last printed.
    std::optional<QString> printed_first_;

    QTimer* timer_ = nullptr;
    NotificationButton* bell_ = nullptr;
    Avatar* operator_avatar_ = nullptr;
    QLineEdit* search_ = nullptr;
    ConversationTabs* tabs_ = nullptr;
    QLabel* banner_ = nullptr;
    ConversationListModel* model_ = nullptr;
    ConversationListView* list_ = nullptr;
};
