/*
 * Owns the tray icon with its menu and shows balloons through it. Static functions build the
 * balloon texts without touching any state, and show_balloon is the one place that hands them to
 * the tray. It remembers the balloon's conversation, which is sent out with balloon_clicked when
 * the user clicks. Menu choices run callbacks that may be set or replaced after construction.
 */
#include "app/notifications/desktop_notifier.h"

#include "app/styles/tray_menu_look.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>

namespace {

const QString APP_TITLE = QStringLiteral("ورزانو");
const QString SHOW_IN_FULL = QStringLiteral("نمایش کامل");
const QString EXIT = QStringLiteral("خروج");
const QString ONE_NEW = QStringLiteral("یک پیام جدید دارید");
const QString MANY_NEW_TAIL = QStringLiteral(" پیام جدید دارید");
const QString TOTAL_UNREAD = QStringLiteral(" — مجموع خوانده‌نشده: ");
const QString NEW_FROM = QStringLiteral("پیام‌های جدید از ");
const QString CONVERSATIONS_TAIL = QStringLiteral(" گفتگو");
const QString ELLIPSIS = QStringLiteral("…");

} // namespace

DesktopNotifier::DesktopNotifier(const QIcon& icon, QObject* parent)
    : QObject(parent)
    , tray_probe_([] { return QSystemTrayIcon::isSystemTrayAvailable(); }) {
    tray_ = std::make_unique<QSystemTrayIcon>(icon);
    tray_->setToolTip(APP_TITLE);
    // The factory returns null when it has no such style, and build_menu then leaves the menu with
    // its default one. It must be created before build_menu, which reads it.
    menu_style_.reset(QStyleFactory::create(QStringLiteral("Fusion")));
    build_menu();
    tray_->setContextMenu(menu_.get());
    // The lambda reads the member at click time, so it reports the conversation of the latest
    // balloon shown.
    connect(tray_.get(), &QSystemTrayIcon::messageClicked, this,
            [this] { Q_EMIT balloon_clicked(clicked_conversation_); });
    // A tray icon starts out hidden; by now its menu and click handler are in place.
    tray_->show();
}

DesktopNotifier::~DesktopNotifier() {
    // The tray refers to the menu; let it go first.
    tray_.reset();
    // menu_style_ is destroyed only after this body has run, so the menu never outlives the style
    // it is drawn with. QWidget::setStyle does not take ownership of the style.
    menu_.reset();
}

void DesktopNotifier::build_menu() {
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("varzanoTrayMenu"));
    menu_->setAttribute(Qt::WA_StyledBackground, true);
    menu_->setMinimumWidth(180);
    if (menu_style_) {
        // Keeps the native menu style from taking over.
        menu_->setStyle(menu_style_.get());
    }
    apply_tray_menu_look(*menu_);

    show_action_ = menu_->addAction(SHOW_IN_FULL);
    exit_action_ = menu_->addAction(EXIT);
    connect(show_action_, &QAction::triggered, this, [this] {
        // Tested at each click, as the menu exists before set_actions has been called.
        if (on_show_) {
            on_show_();
        }
    });
    connect(exit_action_, &QAction::triggered, this, [this] {
        if (on_exit_) {
            on_exit_();
        }
    });
}

void DesktopNotifier::set_actions(std::function<void()> on_show, std::function<void()> on_exit) {
    on_show_ = std::move(on_show);
    on_exit_ = std::move(on_exit);
}

void DesktopNotifier::set_tray_probe(std::function<bool()> probe) {
    tray_probe_ = std::move(probe);
}

std::optional<QString> DesktopNotifier::balloon_text(int added, int total) {
    if (added <= 0) {
        return std::nullopt;
    }
    // One message has a wording of its own; with 3 added the text starts with the number 3
    // followed by the tail. The total is appended in both cases.
    const QString lead = added == 1 ? ONE_NEW : QString::number(added) + MANY_NEW_TAIL;
    return lead + TOTAL_UNREAD + QString::number(total);
}

QString DesktopNotifier::preview(const QString& text) {
    // Line breaks and runs of spaces become single spaces, so text made of whitespace alone
    // previews as empty.
    const QString line = text.simplified();
    // Counted in characters, not UTF-16 units, so no emoji is cut in half.
    const QList<uint> characters = line.toUcs4();
    // Exactly 120 characters are shown whole; with 121 the first 120 are kept and the ellipsis is
    // added.
    if (characters.size() <= PREVIEW_LENGTH) {
        return line;
    }
    const QList<uint> kept = characters.first(PREVIEW_LENGTH);
    // Trimming removes a space left at the cut, so that the ellipsis sits right against the last
    // word.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size())
               .trimmed() +
           ELLIPSIS;
}

Balloon DesktopNotifier::conversation_balloon(const QString& visitor, const QString& text,
                                              int added, int total,
                                              const QJsonObject& conversation) {
    const QString shown = preview(text);
    // value_or covers an added of zero or less, where balloon_text has nothing to say and the body
    // stays empty.
    return {visitor, shown.isEmpty() ? balloon_text(added, total).value_or(QString()) : shown,
            conversation};
}

Balloon DesktopNotifier::conversations_balloon(int conversations, int total) {
    return {APP_TITLE,
            NEW_FROM + QString::number(conversations) + CONVERSATIONS_TAIL + TOTAL_UNREAD +
                QString::number(total),
            {}};
}

void DesktopNotifier::new_messages(int added, int total) {
    if (const std::optional<QString> body = balloon_text(added, total)) {
        show_balloon({APP_TITLE, *body, {}});
    }
}

void DesktopNotifier::show_balloon(const Balloon& balloon) {
    // The probe is asked for every balloon, since a tray host can come or go while the program
    // runs. An empty probe counts as no tray.
    if (!tray_ || !(tray_probe_ && tray_probe_())) {
        return;
    }
    // Set only once the balloon is sure to be handed over, so a suppressed one leaves the earlier
    // click target alone.
    clicked_conversation_ = balloon.conversation;
    tray_->showMessage(balloon.title, balloon.body, QSystemTrayIcon::Information, BALLOON_MS);
    Q_EMIT balloon_shown(balloon.title, balloon.body);
}

void DesktopNotifier::close() {
    if (menu_) {
        menu_->close();
    }
    if (tray_) {
        tray_->hide();
    }
}
