#pragma once

// The focus ring over a widget whose children cover its own painting (a
// scroll area's viewport, a composer's field): a widget laid over the
// host's whole rect, shown while `focus_of` has focus, that lets the mouse
// through and draws only the ring. The host owns it.

#include <QColor>
#include <QWidget>

class FocusRingOverlay : public QWidget {
    Q_OBJECT
public:
    FocusRingOverlay(QWidget* host, QWidget* focus_of, qreal radius);

    // FOCUS unless set; FOCUS_ON_FILL where the ring crosses a PRIMARY mark.
    void set_colour(const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QWidget* focus_of_;
    qreal radius_;
    QColor colour_;
};
