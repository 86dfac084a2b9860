/*
 * Shows who is signed in and offers the status menu. The online state is stored in the avatar
 * alone: show_online() writes it there and sets the menu's check marks to match, and
 * accessible_status() reads it back. A click in the menu only emits a request; the display changes
 * when the owner calls set_status() or set_user(). Changes to the name, status or quiet line are
 * also announced to assistive technology, after the widgets hold the new values, because the
 * accessible texts are built from those widgets.
 */
#include "app/widgets/navigation/account_footer.h"

#include "app/styles/focus_ring.h"
#include "app/utils/accessible_text.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/plain_text_label.h"
#include "app/widgets/navigation/navigation_accessible.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

const QString OPERATOR = QStringLiteral("Operator");
const QString PLACEHOLDER_ROLE = QStringLiteral("Senior Support Agent");
const QString ONLINE = QStringLiteral("آنلاین");
const QString OFFLINE = QStringLiteral("آفلاین");
const QString SIGN_OUT = QStringLiteral("خروج");
const QString DO_NOT_DISTURB = QStringLiteral("عدم مزاحمت");

} // namespace

AccountFooter::AccountFooter(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("accountFooter"));
    setProperty("softCard", true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Registers the accessible interface for this class; repeated calls from further widgets do
    // nothing.
    install_navigation_accessibility();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 9, 9, 9);
    row->setSpacing(9);

    chevron_ = new QLabel(GLYPHS.value(QStringLiteral("chevron_down")), this);
    chevron_->setObjectName(QStringLiteral("footerChevron"));
    chevron_->setTextFormat(Qt::PlainText);
    chevron_->setProperty("glyph", QStringLiteral("menuChevron"));
    row->addWidget(chevron_);

    const QString placeholder = QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME);
    auto* column = new QVBoxLayout();
    column->setSpacing(0);
    // The column has the sidebar's width: long names and roles are cut.
    name_label_ = elided_label(placeholder, QStringLiteral("cardTitle"), this);
    role_label_ = elided_label(PLACEHOLDER_ROLE, QStringLiteral("caption"), this);
    name_label_->setObjectName(QStringLiteral("footerName"));
    role_label_->setObjectName(QStringLiteral("footerRole"));
    // Next to the chevron whatever the script.
    align_text(name_label_, Qt::AlignLeading);
    align_text(role_label_, Qt::AlignLeading);
    column->addWidget(name_label_);
    column->addWidget(role_label_);
    // Creates quiet_line_, which accessible_status() and set_do_not_disturb() use without a null
    // check.
    column->addWidget(build_quiet_line());
    row->addLayout(column, 1);

    // Created before the menu is wired up, since the menu's handlers and show_online() read the
    // avatar's online state.
    avatar_ = new Avatar(placeholder, 36, true, std::nullopt, this);
    avatar_->setObjectName(QStringLiteral("footerAvatar"));
    row->addWidget(avatar_);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("accountMenu"));
    online_action_ = menu_->addAction(ONLINE);
    offline_action_ = menu_->addAction(OFFLINE);
    // The group is exclusive, so checking one status unchecks the other.
    auto* statuses = new QActionGroup(menu_);
    for (QAction* action : {online_action_, offline_action_}) {
        action->setCheckable(true);
        statuses->addAction(action);
    }
    menu_->addSeparator();
    QAction* leave = menu_->addAction(SIGN_OUT);
    // The check follows the status the server confirms, not the click.
    connect(online_action_, &QAction::triggered, this, [this] {
        // Qt has already moved the check mark when triggered arrives. Applying the avatar's
        // unchanged state puts it back until set_status() brings the new one.
        show_online(avatar_->online());
        Q_EMIT status_requested(QStringLiteral("online"));
    });
    connect(offline_action_, &QAction::triggered, this, [this] {
        show_online(avatar_->online());
        Q_EMIT status_requested(QStringLiteral("offline"));
    });
    connect(leave, &QAction::triggered, this, [this] { Q_EMIT sign_out(); });
    // Gives the menu its first check mark from the avatar's initial state. No announcement
    // follows, because the state is compared with itself.
    show_online(avatar_->online());
}

// Underscores become spaces, then each run of letters gets one capital. "TEAM_lead2b" becomes
// "Team Lead2B": the digit ends a run, so the b after it starts a new one.
QString AccountFooter::format_role(const QString& role) {
    if (role.isEmpty()) {
        return OPERATOR;
    }
    QString text = role;
    text.replace(u'_', u' ');
    // Title case by runs of letters; scripts without case stay as they are.
    bool in_word = false;
    for (QChar& c : text) {
        if (c.isLetter()) {
            c = in_word ? c.toLower() : c.toUpper();
            in_word = true;
        } else {
            in_word = false;
        }
    }
    return text;
}

void AccountFooter::set_user(const QString& name, const QString& role, bool online,
                             const std::optional<QString>& avatar_url) {
    const QString content = plain_text_content(name);
    // A name with no content left is shown as "Operator", in the avatar as well as in the label.
    const QString shown_name = content.isEmpty() ? OPERATOR : content;
    avatar_->set_name(shown_name);
    // May announce a changed status by itself; the name is announced separately at the end.
    show_online(online);
    avatar_->set_image_url(avatar_url);
    name_label_->setText(display_text(shown_name));
    role_label_->setText(display_text(format_role(plain_text_content(role))));
    // Sent last, because a screen reader may ask for the name at once and accessible_summary()
    // reads it from the two labels.
    announce(QAccessible::NameChanged);
}

// Joins name and role with a Persian comma, taking both from the labels so that speech follows
// what set_user() last put there.
QString AccountFooter::accessible_summary() const {
    return accessible_text(name_label_->text()) + QStringLiteral("، ") +
           accessible_text(role_label_->text());
}

QString AccountFooter::accessible_status() const {
    const QString status = avatar_->online() ? ONLINE : OFFLINE;
    // isHidden() tells whether the line itself was hidden. isVisible() would also be false
    // whenever a parent is not shown, and the silenced state would go unmentioned.
    return quiet_line_->isHidden() ? status : status + QStringLiteral("، ") + DO_NOT_DISTURB;
}

// The event can live on the stack because updateAccessibility() is done with it on return.
void AccountFooter::announce(QAccessible::Event change) {
    QAccessibleEvent event(this, change);
    QAccessible::updateAccessibility(&event);
}

// Builds the line hidden, which stands for "do not disturb" being off; no separate flag is kept.
QWidget* AccountFooter::build_quiet_line() {
    quiet_line_ = new QWidget(this);
    quiet_line_->setObjectName(QStringLiteral("footerQuiet"));
    quiet_line_->setAccessibleName(DO_NOT_DISTURB);
    // The glyph leads, at the right edge under the role.
    auto* line = new QHBoxLayout(quiet_line_);
    line->setContentsMargins(0, 1, 0, 0);
    line->setSpacing(4);
    auto* glyph = new QLabel(GLYPHS.value(QStringLiteral("bell_off")), quiet_line_);
    glyph->setTextFormat(Qt::PlainText);
    glyph->setProperty("glyph", QStringLiteral("quiet"));
    QLabel* text = label(DO_NOT_DISTURB, QStringLiteral("caption"), quiet_line_);
    line->addWidget(glyph);
    line->addWidget(text);
    line->addStretch(1);
    quiet_line_->hide();
    return quiet_line_;
}

void AccountFooter::set_do_not_disturb(bool on) {
    // Hidden and wanted on, or shown and wanted off, are the cases with work to do. In the others
    // the line is already right, and returning avoids a repeated announcement.
    if (quiet_line_->isHidden() != on) {
        return;
    }
    quiet_line_->setVisible(on);
    announce(QAccessible::DescriptionChanged);
}

// Any text other than exactly "online" counts as offline.
void AccountFooter::set_status(const QString& status) {
    show_online(status == QStringLiteral("online"));
}

void AccountFooter::show_online(bool online) {
    // Compared before the avatar is updated, so that setting the same status again stays silent
    // while the check marks are still refreshed.
    const bool changed = online != avatar_->online();
    avatar_->set_online(online);
    online_action_->setChecked(online);
    offline_action_->setChecked(!online);
    if (changed) {
        announce(QAccessible::DescriptionChanged);
    }
}

void AccountFooter::open_menu() {
    // popup() returns at once, unlike exec(), and Qt shifts the menu to keep it on the screen,
    // which matters at the foot of a window.
    menu_->popup(mapToGlobal(rect().bottomLeft()));
}

void AccountFooter::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // Painted after the frame so that the frame's own drawing does not cover it.
    paint_focus_ring(*this);
}

void AccountFooter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        open_menu();
    }
    QFrame::mouseReleaseEvent(event);
}

void AccountFooter::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Accepting the key keeps it from travelling on to the parent widget; other keys take the
        // default route.
        event->accept();
        open_menu();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
