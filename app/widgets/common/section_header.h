#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <optional>

// A section title with an optional text button at the other end.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& title,
                           const std::optional<QString>& action_text = std::nullopt,
                           QWidget* parent = nullptr);

    // The action button, or null without an action text.

Q_SIGNALS:
    void action_clicked();

private:
    QPushButton* action_button_ = nullptr;
};
