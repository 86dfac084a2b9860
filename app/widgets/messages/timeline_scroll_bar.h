#pragma once

// The timeline's scroll bar. Every message that arrives changes its range,
// yet once the handle is at its least length and the view follows the
// bottom nothing it draws moves; it is painted again only when it would look
// different, so a new message does not repaint the bar's column (nor, the bar
// being see-through, the card behind it).

#include <QRect>
#include <QScrollBar>
#include <optional>

class TimelineScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TimelineScrollBar(QWidget* parent = nullptr);

    // Range and value changes made while one lives are judged together when
    // the outermost ends: a range that grows before the value follows it to
    // the bottom is not a change of look.
    class Hold {
    public:
        explicit Hold(TimelineScrollBar& bar);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        TimelineScrollBar& bar_;
    };

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a range or value change can alter in the drawing.
    struct Look {
        QRect handle;
        bool at_minimum = false;
        bool at_maximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    bool looks_painted() const;

    std::optional<Look> painted_;
    int holds_ = 0;
    bool held_change_ = false;
};
