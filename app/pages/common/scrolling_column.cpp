#include "app/pages/common/scrolling_column.h"

#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/focus_ring_overlay.h"

#include <QScrollArea>
#include <QVBoxLayout>

ScrollingColumn make_scrolling_column(QWidget* page, int spacing) {
    auto* area = new QScrollArea(page);
    area->setWidgetResizable(true);
    // Reads as its page.
    set_accessible_role(area, AccessibleRole::Page);
    area->setFrameShape(QFrame::NoFrame);
    // Cards take the width; a sideways bar would only come and go while
    // word-wrapped texts settle their height.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 5, 10);
    column->setSpacing(spacing);
    area->setWidget(content);
    // A focus stop, so the keys scroll text no other stop reaches; its
    // content covers the area's own painting.
    new FocusRingOverlay(area, area, 0);
    return {area, column};
}
