/*
 * Builds a fixed-height row of back button, title column, stretch and an empty layout that pages
 * fill with their own buttons.
 */
#include "app/widgets/common/page_header.h"

#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"

#include <QVBoxLayout>

PageHeader::PageHeader(const QString& title, const std::optional<QString>& subtitle, bool back,
                       QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(72);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Without `back` the pointer stays null, so callers must check back_button().
    if (back) {
        back_button_ = new IconButton(QStringLiteral("back"), QStringLiteral("بازگشت"));
        row->addWidget(back_button_);
    }
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    title_label_ = label(title, QStringLiteral("pageTitle"));
    column->addWidget(title_label_);
    // An empty subtitle counts as none and leaves subtitle_label() null.
    if (subtitle && !subtitle->isEmpty()) {
        subtitle_label_ = label(*subtitle, QStringLiteral("muted"));
        column->addWidget(subtitle_label_);
    }
    row->addLayout(column);
    // Takes the spare width, which keeps the actions at the far end.
    row->addStretch();
    actions_layout_ = new QHBoxLayout();
    actions_layout_->setSpacing(8);
    row->addLayout(actions_layout_);
}
