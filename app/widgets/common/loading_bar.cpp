/*
 * A coloured strip, hidden at first; calls do not nest, so one set_loading(false) hides it.
 */
#include "app/widgets/common/loading_bar.h"

#include "app/styles/palette.h"

LoadingBar::LoadingBar(QWidget* parent)
    : QFrame(parent) {
    setFixedHeight(3);
    setStyleSheet(
        QStringLiteral("background: %1; border-radius: 1px;").arg(QString::fromLatin1(PRIMARY)));
    hide();
}

void LoadingBar::set_loading(bool loading) {
    setVisible(loading);
}
