#pragma once

// The application's icon in the system tray: a small right-to-left menu that
// brings the client to the front or exits it, and a balloon when the unread
// count has grown. A click on a balloon asks for what it spoke of. When to
// notify, and of what, is decided by the unread reconciler and the alerts.

#include <QIcon>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QStyle;
class QSystemTrayIcon;

struct Balloon {
    QString title;
    QString body;
    // What a click opens: this conversation record, or the inbox when empty.
    QJsonObject conversation;
};

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int BALLOON_MS = 5000;
    // Characters of a message that a balloon previews.
    static constexpr int PREVIEW_LENGTH = 120;

    explicit DesktopNotifier(const QIcon& icon, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    // A later call replaces both callbacks.
    void set_actions(std::function<void()> on_show, std::function<void()> on_exit);

    // One balloon for `added` new messages out of `total` unread.
    void new_messages(int added, int total);
    // Nothing without a tray host right now.
    void show_balloon(const Balloon& balloon);

    void close();

    // The balloon body, or nothing when there is nothing new to announce.
    static std::optional<QString> balloon_text(int added, int total);
    // New messages of one conversation: the visitor's name over the newest
    // message's text (plain, on one line, cut at PREVIEW_LENGTH); the
    // counting text when there is no text to preview.
    static Balloon conversation_balloon(const QString& visitor, const QString& text, int added,
                                        int total, const QJsonObject& conversation);
    // New messages of several conversations: how many, and the total.
    static Balloon conversations_balloon(int conversations, int total);
    static QString preview(const QString& text);

    // Whether a tray host is there right now; replaceable so the balloon path
    // can be driven where no tray exists (offscreen).
    void set_tray_probe(std::function<bool()> probe);

    QSystemTrayIcon* tray_icon() const { return tray_.get(); }
    // The style the menu is drawn with under its sheet; none without Fusion.
    QStyle* menu_style() const { return menu_style_.get(); }
    QAction* show_action() const { return show_action_; }
    QAction* exit_action() const { return exit_action_; }

Q_SIGNALS:
    // After a balloon has been handed to the tray.
    void balloon_shown(const QString& title, const QString& body);
    // The last balloon was clicked: its conversation, or empty for the inbox.
    void balloon_clicked(const QJsonObject& conversation);

private:
    void build_menu();

    std::function<void()> on_show_;
    std::function<void()> on_exit_;
    std::function<bool()> tray_probe_;
    // The menu refers to the style, so it goes after it.
    std::unique_ptr<QStyle> menu_style_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    QAction* show_action_ = nullptr;
    QAction* exit_action_ = nullptr;
    // The tray tells a click on its balloon, not which one: the last shown.
    QJsonObject clicked_conversation_;
};
