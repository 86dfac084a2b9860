/*
 * A frame tagged with the "card" property that owns one box layout, running across or down as
 * chosen at construction.
 */
#include "app/widgets/common/card.h"

Card::Card(int padding, int spacing, bool horizontal, QWidget* parent)
    : QFrame(parent) {
    setProperty("card", true);
    content_layout_ = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                 : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    content_layout_->setContentsMargins(padding, padding, padding, padding);
    content_layout_->setSpacing(spacing);
}
