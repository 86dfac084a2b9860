#include "app/pages/login/field_frame.h"

#include "app/styles/icon_fonts.h"
#include "app/styles/palette.h"
#include "app/widgets/common/glyphs.h"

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
    set_border(1, BORDER);
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    if (password_) {
        // A Persian password row: lock at the right next to the right-aligned
        // text, eye at the left; margins follow the row so the icon side keeps 12.
        setLayoutDirection(Qt::RightToLeft);
        row->setContentsMargins(8, 0, 12, 0);
    } else {
        setLayoutDirection(Qt::LeftToRight);
        row->setContentsMargins(12, 0, 8, 0);
    }

    const QString icon_fonts = icon_font_family_css(u'\'');
    icon_ = new QLabel(GLYPHS.value(icon_name), this);
    icon_->setObjectName(QStringLiteral("fieldIcon"));
    icon_->setStyleSheet(QStringLiteral("border:0; background:transparent; color:#64748B; "
                                        "font-family:%1; font-size:16px;")
                             .arg(icon_fonts));
    row->addWidget(icon_);

    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { border:0; background:transparent; padding:0; }"
                                        "QLineEdit:focus { border:0; padding:0; }"));
    if (password_) {
        edit_->setEchoMode(QLineEdit::Password);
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
        eye_button_->setStyleSheet(
            QStringLiteral("QToolButton { border:0; background:transparent; padding:6px; "
                           "font-family:%1; color:#64748B; }"
                           "QToolButton:hover { background:#F1F5F9; border-radius:6px; }")
                .arg(icon_fonts));
        connect(eye_button_, &QToolButton::toggled, this, &FieldFrame::set_revealed);
        row->addWidget(eye_button_);
    }
}

void FieldFrame::set_revealed(bool revealed) {
    edit_->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    eye_button_->setText(
        GLYPHS.value(revealed ? QStringLiteral("eye_off") : QStringLiteral("eye")));
    // Only the tooltip tells the next action; the accessible name stays the
    // control's name.
    eye_button_->setToolTip(revealed ? HIDE_PASSWORD : SHOW_PASSWORD);
}

void FieldFrame::set_border(int width, const char* color) {
    setStyleSheet(QStringLiteral("QFrame { background:white; border:%1px solid %2; "
                                 "border-radius:8px; }")
                      .arg(width)
                      .arg(QString::fromLatin1(color)));
}

bool FieldFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn) {
            set_border(2, PRIMARY);
        } else if (event->type() == QEvent::FocusOut) {
            set_border(1, BORDER);
        }
    }
    return QFrame::eventFilter(watched, event);
}
