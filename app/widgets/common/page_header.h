#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <optional>

class IconButton;

// A page's title row: optional back button, title and subtitle, and room
// for the page's own buttons in actions_layout().
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                        bool back = false, QWidget* parent = nullptr);

    IconButton* back_button() const { return back_button_; }
    QLabel* title_label() const { return title_label_; }
    QLabel* subtitle_label() const { return subtitle_label_; }
    QHBoxLayout* actions_layout() const { return actions_layout_; }

private:
    IconButton* back_button_ = nullptr;
    QLabel* title_label_ = nullptr;
    QLabel* subtitle_label_ = nullptr;
    QHBoxLayout* actions_layout_ = nullptr;
};
