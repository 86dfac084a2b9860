#pragma once

#include <QColor>
#include <QWidget>

// A filled circle, e.g. a presence or unread marker.
class Dot : public QWidget {
    Q_OBJECT
public:
    explicit Dot(const QString& color, int size = 8, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    // Repaints in the new colour (a presence dot going grey).
    void set_color(const QString& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};
