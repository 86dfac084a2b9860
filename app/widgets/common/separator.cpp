/*
 * A horizontal line frame that a style sheet finds as "divider".
 */
#include "app/widgets/common/separator.h"

Separator::Separator(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("divider"));
    setFrameShape(QFrame::HLine);
}
