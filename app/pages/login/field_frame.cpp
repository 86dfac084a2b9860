#include "app/pages/login/field_frame.h"

#include "app/styles/restyle.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/private_text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString SHOW_PASSWORD = QStringLiteral("نمایش رمز عبور");
const QString HIDE_PASSWORD = QStringLiteral("مخفی کردن رمز عبور");

} // namespace

FieldFrame::FieldFrame(const QString& icon_name, bool password, QWidget* parent)
    : QFrame(parent)
    , password_(password) {
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    // The icon leads the field and keeps 12 from its edge: a Persian password
    // row has the lock at the right and the eye at the left; an e-mail row
    // reads left to right, the envelope at the left.
    if (password_) {
        row->setContentsMargins(8, 0, 12, 0);
    } else {
        keep_left_to_right(this);
        row->setContentsMargins(12, 0, 8, 0);
    }

    icon_ = new QLabel(GLYPHS.value(icon_name), this);
    icon_->setObjectName(QStringLiteral("fieldIcon"));
    icon_->setProperty("field", QStringLiteral("icon"));
    row->addWidget(icon_);

    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setProperty("field", QStringLiteral("input"));
    if (password_) {
        edit_->setEchoMode(QLineEdit::Password);
        keep_text_private(edit_);
    }
    edit_->installEventFilter(this);
    row->addWidget(edit_, 1);

    if (password_) {
        eye_button_ = new QToolButton(this);
        eye_button_->setObjectName(QStringLiteral("eyeButton"));
        eye_button_->setCheckable(true);
        eye_button_->setText(GLYPHS.value(QStringLiteral("eye")));
        eye_button_->setToolTip(SHOW_PASSWORD);
        eye_button_->setAccessibleName(SHOW_PASSWORD);
        eye_button_->setCursor(Qt::PointingHandCursor);
        eye_button_->setProperty("field", QStringLiteral("eye"));
        connect(eye_button_, &QToolButton::toggled, this, &FieldFrame::set_revealed);
        row->addWidget(eye_button_);
    }
}

// Reached only through the eye button, so eye_button_ is not null here. The echo mode changes what
// is drawn; edit()->text() returns the typed password either way.
void FieldFrame::set_revealed(bool revealed) {
    edit_->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    eye_button_->setText(
        GLYPHS.value(revealed ? QStringLiteral("eye_off") : QStringLiteral("eye")));
    // Only the tooltip tells the next action; the accessible name stays the
    // control's name.
    eye_button_->setToolTip(revealed ? HIDE_PASSWORD : SHOW_PASSWORD);
}

bool FieldFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn) {
            restyle(this, "focused", true);
        } else if (event->type() == QEvent::FocusOut) {
            restyle(this, "focused", false);
        }
    }
    return QFrame::eventFilter(watched, event);
}
