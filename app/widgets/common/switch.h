#pragma once

#include <QAbstractButton>

// A painted on/off switch, 42 × 22; toggles like any checkable button.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(bool checked = false, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {42, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
