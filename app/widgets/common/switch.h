#pragma once

#include <QAbstractButton>

// A painted on/off switch: a 40 × 18 track in a margin that holds the
// focus ring apart from it; toggles like any checkable button.
// Unnamed: whoever places it names it after what it switches.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(bool checked = false, QWidget* parent = nullptr);

    static constexpr QSize TRACK_SIZE{40, 18};
    // The ring and a pixel of the ground between it and the track.
    static constexpr int MARGIN = 3;

    QSize sizeHint() const override { return TRACK_SIZE + QSize(2 * MARGIN, 2 * MARGIN); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
