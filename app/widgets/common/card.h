#pragma once

#include <QBoxLayout>
#include <QFrame>

// A white bordered frame; pages put their content into content_layout().
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(int padding = 16, int spacing = 10, bool horizontal = false,
                  QWidget* parent = nullptr);

    QBoxLayout* content_layout() const { return content_layout_; }

private:
    QBoxLayout* content_layout_;
};
