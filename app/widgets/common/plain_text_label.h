#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>

// A QLabel that measures its text once. QLabel lays out its text three
// times for each new size hint (preferred, one-line height, narrowest
// width); for plain text that does not wrap all three are the same box, so
// this label computes it once, the way QLabel does, and keeps it until
// something it depends on changes. Boxes are also shared between labels
// showing the same text in the same font, so a rebuilt list does not lay its
// texts out again. Rich text, word wrap, buddies, selectable text and
// pictures are left to QLabel.
//
// An elided label shows one line of plain text (line breaks read as blanks)
// and may be narrower than its text: the text is then cut at its end, in its
// own direction, with "…", and its whole shows as the tooltip when the label
// has none of its own.
class PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainTextLabel(QWidget* parent = nullptr);

    void set_elided(bool elided);
    bool elided() const { return elided_; }
    // What the label draws at its current width: its text, or the cut one.
    QString shown_text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool measures_itself() const;
    QSize measured_size() const;
    QRect text_area() const;

    bool elided_ = false;

    struct Measure {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        int frame_width = 0;
        QMargins contents;
        QSize minimum;
        QSize size;
    };
    mutable int text_box_width_ = 0;
    mutable bool measured_ = false;
    mutable Measure measure_;
};
