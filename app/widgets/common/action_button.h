#pragma once

#include <QPushButton>
#include <QString>
#include <optional>

// A push button with an optional leading icon glyph and a style `variant`
// ("primary", "secondary", "dangerOutline", "danger", "text", "chip").
class ActionButton : public QPushButton {
    Q_OBJECT
public:
    ActionButton(const QString& text, const std::optional<QString>& icon_key = std::nullopt,
                 const QString& variant = QStringLiteral("secondary"), QWidget* parent = nullptr);

protected:
    // Painted in the button's own direction: Qt starts a painter in the
    // application's, and a left-to-right button would draw its text apart
    // from its icon.
    void paintEvent(QPaintEvent* event) override;
};
