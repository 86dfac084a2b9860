#pragma once

#include <QFrame>

// A static 3px strip under a page header while a request runs.
class LoadingBar : public QFrame {
    Q_OBJECT
public:
    explicit LoadingBar(QWidget* parent = nullptr);

    void set_loading(bool loading);
};
