#pragma once

// The parts of the sign-in windows and the main window that tests reach,
// found by their object names, so the windows expose none of them.

#include "app/pages/login/field_frame.h"
#include "app/widgets/navigation/navigation_sidebar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QWidget>

// The login window's.
inline FieldFrame* email_field(const QWidget& login) {
    return login.findChild<FieldFrame*>(QStringLiteral("emailField"));
}
inline FieldFrame* password_field(const QWidget& login) {
    return login.findChild<FieldFrame*>(QStringLiteral("passwordField"));
}
inline QLabel* sign_in_error(const QWidget& login) {
    return login.findChild<QLabel*>(QStringLiteral("signInError"));
}
inline QPushButton* sign_in_button(const QWidget& login) {
    return login.findChild<QPushButton*>(QStringLiteral("signInButton"));
}
inline QPushButton* forgot_button(const QWidget& login) {
    return login.findChild<QPushButton*>(QStringLiteral("forgotButton"));
}

// A field's; only a password field has the eye.
inline QLabel* field_icon(const QWidget& field) {
    return field.findChild<QLabel*>(QStringLiteral("fieldIcon"));
}
inline QToolButton* eye_button(const QWidget& field) {
    return field.findChild<QToolButton*>(QStringLiteral("eyeButton"));
}

// The splash's.
inline QLabel* splash_logo(const QWidget& splash) {
    return splash.findChild<QLabel*>(QStringLiteral("splashLogo"));
}
inline QLabel* connection_label(const QWidget& splash) {
    return splash.findChild<QLabel*>(QStringLiteral("connectionLabel"));
}
inline QLabel* status_label(const QWidget& splash) {
    return splash.findChild<QLabel*>(QStringLiteral("statusLabel"));
}
inline QProgressBar* check_progress(const QWidget& splash) {
    return splash.findChild<QProgressBar*>(QStringLiteral("checkProgress"));
}
inline QPushButton* retry_button(const QWidget& splash) {
    return splash.findChild<QPushButton*>(QStringLiteral("retryButton"));
}

// The main window's.
inline NavigationSidebar* sidebar(const QWidget& main) {
    return main.findChild<NavigationSidebar*>();
}
inline QStackedWidget* page_stack(const QWidget& main) {
    return main.findChild<QStackedWidget*>(QStringLiteral("pageStack"));
}
