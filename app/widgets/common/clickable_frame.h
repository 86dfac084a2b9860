#pragma once

#include <QFrame>

// A frame that acts as one button: a left-button release or Return, Enter
// or Space emits clicked(). List rows derive from it.
class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickableFrame(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
