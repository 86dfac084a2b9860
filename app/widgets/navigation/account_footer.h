#pragma once

// The operator's avatar, name and role at the foot of the navigation column;
// activating it opens a menu to go online, go offline or sign out, in which
// the current status is the checked entry.

#include <QAccessible>
#include <QFrame>
#include <QString>
#include <optional>

class Avatar;
class QAction;
class QLabel;
class QMenu;

// Shown until the session's account is known, and for an account without a name.
inline constexpr char PLACEHOLDER_OPERATOR_NAME[] = "Sara Ahmadi";

class AccountFooter : public QFrame {
    Q_OBJECT
public:
    explicit AccountFooter(QWidget* parent = nullptr);

    void set_user(const QString& name, const QString& role, bool online,
                  const std::optional<QString>& avatar_url = std::nullopt);
    void set_status(const QString& status);
    // A line under the role says that notifications are silenced.
    void set_do_not_disturb(bool on);

    // senior_agent → Senior Agent; an empty role is "Operator".
    static QString format_role(const QString& role);

    // What assistive technology reads: "name، role" and the status (with
    // "do not disturb" while notifications are silenced).
    QString accessible_summary() const;
    QString accessible_status() const;

    void open_menu();

Q_SIGNALS:
    void sign_out();
    void status_requested(const QString& status);

protected:
    // Draws the same focus ring as the navigation entries.
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* build_quiet_line();
    void announce(QAccessible::Event change);
    // The avatar's dot and the menu's mark.
    void show_online(bool online);

    Avatar* avatar_ = nullptr;
    QLabel* name_label_ = nullptr;
    QLabel* role_label_ = nullptr;
    QWidget* quiet_line_ = nullptr;
    QLabel* chevron_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* online_action_ = nullptr;
    QAction* offline_action_ = nullptr;
};
