#pragma once

// The workspace's customers with a live text search and a channel filter.
// Demo mode lists the built-in sample contacts; against a server the rows
// are the visitors of the workspace's conversations, reloaded each time the
// page is shown. Rows lead nowhere, and adding a contact only explains that
// the API cannot.

#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class ContactFilter;
class ContactListModel;
class IconButton;
class MobileApiClient;
class QLabel;
class QLineEdit;
class QListView;

class ContactsPage : public QWidget {
    Q_OBJECT
public:
    // Pages of `conversations` asked for at most, and their size.
    static constexpr int MAX_PAGES = 4;
    static constexpr int PER_PAGE = 50;

    explicit ContactsPage(MobileApiClient& api, QWidget* parent = nullptr);

    // Asks the server again; nothing in demo mode or while a load runs.
    void reload();
    void set_channel_filter(const QString& channel);
    void open_filter_menu();

Q_SIGNALS:
    void auth_failed(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void show_add_notice();

    MobileApiClient& api_;
    const bool demo_mode_;
    ServerRequest load_;
    bool loaded_once_ = false;
    QString failure_;

    ContactListModel* model_ = nullptr;
    ContactFilter* filter_ = nullptr;
    QLineEdit* search_ = nullptr;
    IconButton* filter_button_ = nullptr;
    QListView* list_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* empty_label_ = nullptr;
};
