/*
 * A thin strip, hidden until set_loading(true) shows it.
 */
#include "app/widgets/common/loading_bar.h"

LoadingBar::LoadingBar(QWidget* parent)
    : QFrame(parent) {
    setFixedHeight(3);
    hide();
}

void LoadingBar::set_loading(bool loading) {
    setVisible(loading);
}
