#include "app/pages/dashboard/dashboard_labels.h"

#include "app/widgets/common/label.h"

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

QLabel* ltr_label(const DisplayValue& text, const QString& role) {
    return placed(label(text, role), Qt::LeftToRight);
}

void set_label_text(QLabel* label, const DisplayValue& text) {
    label->setText(safe_plain_text(text));
}

void set_elided_text(QLabel* label, const DisplayValue& text, int max_width) {
    // The font comes from the label's role in the style sheet.
    label->ensurePolished();
    const QString plain = plain_text_content(text);
    label->setText(display_text(label->fontMetrics().elidedText(plain, Qt::ElideRight, max_width)));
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
