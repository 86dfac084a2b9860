/*
 * Gives an empty page a column layout in which one heading takes all the height, so its text sits
 * in the middle.
 */
#include "app/pages/placeholder_layout.h"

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
