#pragma once

#include <QFrame>

// A 1px horizontal hairline drawn by the style sheet.
class Separator : public QFrame {
    Q_OBJECT
public:
    explicit Separator(QWidget* parent = nullptr);
};
