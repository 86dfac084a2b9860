#pragma once

// The common face of pages whose own content is not built yet: the page's
// title, centred.

#include <QString>
#include <exception>
#include <functional>

class QLabel;
class QWidget;

QLabel* add_placeholder_title(QWidget* page, const QString& title);

// Routes a failed request of a page: authentication failures go to
// `on_auth_failed` with their message; others are only printed.
void report_page_failure(const QString& page, std::exception_ptr error,
                         const std::function<void(const QString&)>& on_auth_failed);
