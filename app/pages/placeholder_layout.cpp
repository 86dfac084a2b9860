#include "app/pages/placeholder_layout.h"

#include "app/api/api_error.h"
#include "app/utils/diag.h"
#include "app/widgets/common/label.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QLabel* add_placeholder_title(QWidget* page, const QString& title) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 24);
    QLabel* heading = label(title, QStringLiteral("pageTitle"), page);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading, 1);
    return heading;
}

void report_page_failure(const QString& page, std::exception_ptr error,
                         const std::function<void(const QString&)>& on_auth_failed) {
    const std::optional<ApiError> api_error = api_error_of(error);
    if (api_error && api_error->is_auth_error()) {
        on_auth_failed(api_error->message());
        return;
    }
    diag(page, "request failed:", error_type_name(error), error_text(error));
}
