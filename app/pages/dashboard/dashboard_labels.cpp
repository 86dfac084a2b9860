/*
 * Makes the dashboard's labels and card titles: each function calls a shared label helper, then
 * fixes the side or the direction, and returns a widget that the caller still has to place in a
 * layout.
 */
#include "app/pages/dashboard/dashboard_labels.h"

#include "app/utils/text_direction.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/plain_text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QLabel* rtl_label(const DisplayValue& text, const QString& role, bool word_wrap) {
    QLabel* result = label(text, role, nullptr, word_wrap);
    align_text(result, Qt::AlignLeading);
    return result;
}

QLabel* ltr_label(const DisplayValue& text, const QString& role, bool elided) {
    QLabel* result = elided ? elided_label(text, role) : label(text, role);
    keep_left_to_right(result);
    return result;
}

void set_label_text(QLabel* label, const DisplayValue& text) {
    // setText takes a text as it is given, so a later value has to be made plain here.
    label->setText(safe_plain_text(text));
}

QWidget* dashboard_section_header(const QString& title, const QString& action) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(rtl_label(title, QStringLiteral("sectionTitle")), 0,
                   application_side(Qt::AlignLeading) | Qt::AlignVCenter);
    // The stretch between title and button is what holds them at opposite edges.
    row->addStretch();
    auto* button = new QPushButton(action);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    return header;
}
