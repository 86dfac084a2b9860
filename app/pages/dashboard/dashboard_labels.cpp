#include "app/pages/dashboard/dashboard_labels.h"

#include "app/widgets/common/label.h"
#include "app/widgets/common/plain_text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr Qt::Alignment RIGHT_EDGE = Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute;

QLabel* placed(QLabel* label, Qt::LayoutDirection direction) {
    label->setLayoutDirection(direction);
    label->setAlignment(RIGHT_EDGE);
    return label;
}

} // namespace

QLabel* rtl_label(const DisplayValue& text, const QString& role, bool word_wrap) {
    return placed(label(text, role, nullptr, word_wrap), Qt::RightToLeft);
}

QLabel* ltr_label(const DisplayValue& text, const QString& role, bool elided) {
    return placed(elided ? elided_label(text, role) : label(text, role), Qt::LeftToRight);
}

void set_label_text(QLabel* label, const DisplayValue& text) {
    label->setText(safe_plain_text(text));
}

QWidget* dashboard_section_header(const QString& title, const QString& action) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->setDirection(QBoxLayout::LeftToRight);
    auto* button = new QPushButton(action);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    button->setLayoutDirection(Qt::RightToLeft);
    row->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch();
    row->addWidget(rtl_label(title, QStringLiteral("sectionTitle")), 0,
                   Qt::AlignRight | Qt::AlignVCenter);
    return header;
}
