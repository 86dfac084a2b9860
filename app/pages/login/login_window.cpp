#include "app/pages/login/login_window.h"

#include "app/api/mobile_api_client.h"
#include "app/application/session_keeper.h"
#include "app/models/session.h"
#include "app/pages/common/centered_card.h"
#include "app/pages/login/field_frame.h"
#include "app/readers/json_values.h"
#include "app/state/remembered_email.h"
#include "app/utils/accessible_text.h"
#include "app/utils/layout_keys.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/keyboard_focus.h"
#include "app/widgets/common/label.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString WINDOW_TITLE = QStringLiteral("ورزانو");
const QString TAGLINE = QStringLiteral("پشتیبانی هوشمند");
const QString HEADING = QStringLiteral("ورود");
const QString WELCOME =
    QStringLiteral("خوش آمدید! برای ادامه وارد حساب") + "\n" + QStringLiteral("اپراتوری خود شوید.");
const QString EMAIL_CAPTION = QStringLiteral("ایمیل");
const QString PASSWORD_CAPTION = QStringLiteral("رمز عبور");
const QString FORGOT = QStringLiteral("رمز عبور را فراموش کرده‌اید؟");
const QString SIGN_IN = QStringLiteral("ورود    ");
const QString SIGNING_IN = QStringLiteral("در حال ورود…");
const QString SECURE = QStringLiteral("  اتصال امن");
const QString NOT_ENCRYPTED = QStringLiteral(
    "  اتصال امن نیست: ارتباط با سرور رمزگذاری نمی‌شود");
const QString NOT_VERIFIED = QStringLiteral(
    "  اتصال امن نیست: گواهی امنیتی سرور بررسی نمی‌شود");
const QString INVALID_EMAIL = QStringLiteral("لطفاً یک ایمیل معتبر وارد کنید.");
const QString EMPTY_PASSWORD = QStringLiteral("لطفاً رمز عبور خود را وارد کنید.");
const QString INVALID_REPLY = QString::fromUtf8(INVALID_SIGN_IN_REPLY_TEXT);
const QString NO_TOKEN = QStringLiteral("توکن ورود از سرور دریافت نشد.");
const QString FORGOT_TITLE = QStringLiteral("فراموشی رمز عبور");
const QString FORGOT_TEXT = QStringLiteral(
    "بازیابی رمز عبور از طریق پنل وب انجام می‌شود. API "
    "فعلی امکان بازیابی رمز عبور را ندارد.");

// The line under the sign-in button says the connection is secure only
// when it is: an https address whose certificate is checked.
QLabel* connection_line(const AppConfig& config, QWidget* parent) {
    const bool https = QUrl(config.api_base_url.trimmed())
                           .scheme()
                           .compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    const bool secure = https && config.verify_tls;
    const QString text =
        secure ? GLYPHS.value(QStringLiteral("lock")) + SECURE
               : GLYPHS.value(QStringLiteral("warning")) + (https ? NOT_VERIFIED : NOT_ENCRYPTED);
    QLabel* line =
        label(text, secure ? QStringLiteral("success") : QStringLiteral("danger"), parent, !secure);
    line->setObjectName(QStringLiteral("connectionSecurity"));
    line->setAlignment(Qt::AlignCenter);
    line->setProperty("glyphs", true);
    return line;
}

} // namespace

LoginWindow::LoginWindow(MobileApiClient& api, SessionKeeper& keeper, const QString& message,
                         QWidget* parent, const AppConfig& config)
    : QMainWindow(parent)
    , api_(api)
    , keeper_(keeper)
    , demo_mode_(config.demo_mode)
    // No session is asked for yet: a refusal is wrong credentials, shown as any failure.
    , sign_in_request_(this,
                       FailureRoute{QString(), [this](const QString& text) { fail_sign_in(text); },
                                    [this](const QString& text) { fail_sign_in(text); }}) {
    build(message);
}

LoginWindow::~LoginWindow() = default;

// Serves as both the initial text of the email field and its placeholder, which appears once the
// field is emptied.
QString LoginWindow::sample_email() {
    return QStringLiteral("support@varzano.example");
}

void LoginWindow::build(const QString& message) {
    setWindowTitle(WINDOW_TITLE);
    resize(1000, 800);
    setMinimumSize(820, 700);

    QFrame* panel = install_centered_card(*this);
    panel->setObjectName(QStringLiteral("loginCard"));
    panel->setMaximumWidth(500);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(48, 38, 48, 34);
    column->setSpacing(10);

    QLabel* brand = label(WINDOW_TITLE, QStringLiteral("loginTitle"), panel);
    brand->setAlignment(Qt::AlignCenter);
    column->addWidget(brand);
    QLabel* tagline = label(TAGLINE, QStringLiteral("muted"), panel);
    tagline->setAlignment(Qt::AlignCenter);
    column->addWidget(tagline);
    column->addSpacing(20);
    QLabel* heading = label(HEADING, QStringLiteral("loginTitle"), panel);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel* welcome = label(WELCOME, QStringLiteral("muted"), panel, true);
    welcome->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(welcome);
    column->addSpacing(8);

    column->addWidget(label(EMAIL_CAPTION, QStringLiteral("caption"), panel), 0, Qt::AlignLeading);
    email_ = new FieldFrame(QStringLiteral("mail"), false, panel);
    email_->setObjectName(QStringLiteral("emailField"));
    QLineEdit* email_edit = email_->edit();
    email_edit->setAlignment(Qt::AlignLeft);
    const std::optional<QString> remembered = demo_mode_ ? std::nullopt : remembered_email();
    email_edit->setText(remembered.value_or(sample_email()));
    email_edit->setPlaceholderText(sample_email());
    email_edit->setAccessibleName(EMAIL_CAPTION);
    column->addWidget(email_);

    column->addWidget(label(PASSWORD_CAPTION, QStringLiteral("caption"), panel), 0,
                      Qt::AlignLeading);
    password_ = new FieldFrame(QStringLiteral("lock"), true, panel);
    password_->setObjectName(QStringLiteral("passwordField"));
    QLineEdit* password_edit = password_->edit();
    align_text(password_edit, Qt::AlignLeading);
    password_edit->setPlaceholderText(PASSWORD_CAPTION);
    password_edit->setAccessibleName(PASSWORD_CAPTION);
    column->addWidget(password_);

    auto* forgot_row = new QHBoxLayout;
    forgot_ = new QPushButton(FORGOT, panel);
    forgot_->setObjectName(QStringLiteral("forgotButton"));
    forgot_->setProperty("variant", QStringLiteral("text"));
    forgot_->setCursor(Qt::PointingHandCursor);
    forgot_row->addWidget(forgot_);
    forgot_row->addStretch();
    column->addLayout(forgot_row);

    error_ = label(message, QStringLiteral("danger"), panel, true);
    error_->setObjectName(QStringLiteral("signInError"));
    error_->setProperty("banner", QStringLiteral("error"));
    set_accessible_role(error_, AccessibleRole::Alert);
    error_->setVisible(!message.isEmpty());
    column->addWidget(error_);

    sign_in_ = new QPushButton(panel);
    sign_in_->setObjectName(QStringLiteral("signInButton"));
    sign_in_->setProperty("variant", QStringLiteral("primary"));
    sign_in_->setMinimumHeight(48);
    sign_in_->setCursor(Qt::PointingHandCursor);
    sign_in_->setProperty("glyphs", true);
    column->addWidget(sign_in_);
    set_busy(false);

    column->addSpacing(20);
    column->addWidget(connection_line(api_.config(), panel));

    connect(sign_in_, &QPushButton::clicked, this, &LoginWindow::submit);
    connect(password_edit, &QLineEdit::returnPressed, this, &LoginWindow::submit);
    connect(email_edit, &QLineEdit::returnPressed, password_edit,
            [password_edit] { password_edit->setFocus(); });
    connect(forgot_, &QPushButton::clicked, this, &LoginWindow::show_forgotten_password);
    auto* focus_email = new LayoutShortcut(QKeySequence(QStringLiteral("Ctrl+L")), this);
    connect(focus_email, &LayoutShortcut::activated, this,
            [email_edit] { email_edit->setFocus(); });
    // The operator is known: what is left to type is the password. Taken
    // when the window first becomes active.
    if (remembered) {
        password_edit->setFocus();
    }
}

void LoginWindow::set_busy(bool busy) {
    busy_ = busy;
    // Held, not disabled, so the focus stays where the operator typed.
    set_held(sign_in_, busy);
    set_held(email_->edit(), busy);
    set_held(password_->edit(), busy);
    sign_in_->setText(busy ? SIGNING_IN : SIGN_IN + GLYPHS.value(QStringLiteral("send")));
    sign_in_->setAccessibleName(accessible_text(sign_in_->text()));
}

void LoginWindow::show_error(const QString& text, QLineEdit* field) {
    error_->setText(safe_plain_text(text));
    apply_text_direction(error_, error_->text());
    error_->show();
    // The failure is read with the field it is about, and announced as it shows.
    clear_field_errors();
    field->setAccessibleDescription(accessible_text(error_->text()));
    error_->setBuddy(field);
    QAccessibleEvent alert(error_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void LoginWindow::clear_field_errors() {
    email_->edit()->setAccessibleDescription(QString());
    password_->edit()->setAccessibleDescription(QString());
}

void LoginWindow::submit() {
    if (busy_) {
        return;
    }
    const QString email = email_->edit()->text().trimmed();
    const QString password = password_->edit()->text();
    if (email.isEmpty() || !email.contains(u'@')) {
        show_error(INVALID_EMAIL, email_->edit());
        email_->edit()->setFocus();
        return;
    }
    // The demo session takes any password, an empty one too.
    if (password.isEmpty() && !demo_mode_) {
        show_error(EMPTY_PASSWORD, password_->edit());
        password_->edit()->setFocus();
        return;
    }
    error_->hide();
    clear_field_errors();
    set_busy(true);
    MobileApiClient* api = &api_;
    sign_in_request_.start(
        [api, email, password] { return api->login(email, password); },
        [this, email](const QJsonObject& reply) { finish_sign_in(reply, email); });
}

void LoginWindow::finish_sign_in(const QJsonValue& value, const QString& email) {
    if (!value.isObject()) {
        fail_sign_in(INVALID_REPLY);
        return;
    }
    QJsonObject reply = value.toObject();
    const QString token = value_text(reply.value(QStringLiteral("token")));
    if (token.isEmpty()) {
        fail_sign_in(NO_TOKEN);
        return;
    }
    // Read before anything is kept or announced: a session the client cannot
    // read must not be stored and restored at the next start.
    try {
        SessionData::from_dict(reply);
    } catch (const ReplyValueError&) {
        api_.set_token(std::nullopt);
        fail_sign_in(INVALID_REPLY);
        return;
    }
    api_.set_token(token);
    keeper_.keep(token, safe_int(reply.value(QStringLiteral("expires_in"))));
    // A demo sign-in is nobody's: the operator of this machine stays remembered.
    if (!demo_mode_) {
        remember_email(email);
    }

    const QJsonValue user_value = reply.value(QStringLiteral("user"));
    QJsonObject user = user_value.isObject() ? user_value.toObject() : QJsonObject();
    user.insert(QStringLiteral("status"), QStringLiteral("online"));
    reply.insert(QStringLiteral("user"), user);
    set_busy(false);
    Q_EMIT authenticated(reply);
}

void LoginWindow::fail_sign_in(const QString& text) {
    set_busy(false);
    // Refused credentials: the password is what to type again.
    show_error(text, password_->edit());
    password_->edit()->setFocus(Qt::OtherFocusReason);
    password_->edit()->selectAll();
}

void LoginWindow::show_forgotten_password() {
    show_message_box(this, QMessageBox::Information, FORGOT_TITLE, FORGOT_TEXT);
}
