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
class PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainTextLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    bool measures_itself() const;
    QSize measured_size() const;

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
    mutable bool measured_ = false;
    mutable Measure measure_;
};
