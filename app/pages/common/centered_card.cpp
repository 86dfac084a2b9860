#include "app/pages/common/centered_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QVBoxLayout>

QFrame* install_centered_card(QMainWindow& window) {
    auto* root = new QWidget(&window);
    root->setObjectName(QStringLiteral("pageRoot"));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    column->addStretch(1);

    auto* card = new QFrame(root);
    card->setProperty("card", true);
    row->addStretch();
    // Ahead of the stretches: a card that may widen takes its maximum first
    // instead of a third of the row.
    row->addWidget(card, 1);
    row->addStretch();
    window.setCentralWidget(root);
    return card;
}
